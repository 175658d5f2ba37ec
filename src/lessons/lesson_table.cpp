/*
 * Holds the fixed table of lessons that ties a scene to its component type, law, units and title,
 * and answers lookups from it. The table is constant data with static lifetime, so the spans and
 * pointers handed out stay valid for the whole run.
 */
#include "lessons/lesson_table.h"

#include <array>
#include <stdexcept>
#include <utility>

#include "lessons/air_balloon_story_line.h"
#include "lessons/ball_story_line.h"
#include "lessons/pressure_cooker_story_line.h"
#include "lessons/spray_can_story_line.h"
#include "lessons/syringe_story_line.h"

namespace {

// Gives each component type a plain function with one common signature, so that the table can
// store its address.
template <class T>
void describeLesson(platform::Registry& registry, std::string name) {
  registry.describe<T>(std::move(name));
}

// The two units follow the order of the law's quantities: Boyle relates P to V, hence "atm" then
// "ml", and Charles relates V to T, hence "in³" then "K".
constexpr std::array table{
    Lesson{"Syringe Selected", "SyringeStoryLine", "SyringeSelected", MusicTrack::First, boyle,
           &describeLesson<SyringeStoryLine>, "atm", "ml", "Syringe"},
    Lesson{"Spray Paint Selected", "SprayCanStoryLine", "SprayPaintSelected", MusicTrack::First,
           boyle, &describeLesson<SprayCanStoryLine>, "atm", "ml", "Spray paint can"},
    Lesson{"Ball Selected", "BallStoryLine", "BallSelected", MusicTrack::First, charles,
           &describeLesson<BallStoryLine>, "in³", "K", "Ball"},
    Lesson{"Air Balloon Selected", "AirBalloonStoryLine", "AirBalloonSelected", MusicTrack::Second,
           charles, &describeLesson<AirBalloonStoryLine>, "m³", "K", "Hot air balloon"},
    Lesson{"Pressure Cooker Selected", "PressureCookerStoryLine", "PressureCookerSelected",
           MusicTrack::First, gayLussac, &describeLesson<PressureCookerStoryLine>, "psi", "K",
           "Pressure cooker"},
};

}  // namespace

std::span<const Lesson> lessons() { return table; }

// The match is on the exact scene name, and callers use null as the sign that they are outside a
// lesson.
const Lesson* lessonOfScene(std::string_view scene) {
  for (const Lesson& lesson : table)
    if (lesson.scene == scene) return &lesson;
  return nullptr;
}

void checkLessonScenes(const std::function<bool(std::string_view)>& sceneExists) {
  for (const Lesson& lesson : table) {
    if (!sceneExists(lesson.scene))
      throw std::logic_error("the lesson " + std::string(lesson.component) +
                             " leads to the scene \"" + std::string(lesson.scene) +
                             "\", which has no scene file");
  }
}
