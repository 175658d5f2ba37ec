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

// The spans are those of each apparatus as it follows its law: the syringe's plunger from 2 to
// 5 ml under 2.37 × 3.63 / V atm; the spray can from 1 atm full (35 ml) to 20.05 atm, where the
// paint runs out (35 / 20.05 ml); the ball from its smallest at 9.9 ºC to its largest at 45.1 ºC,
// 400 in³ at 25 ºC; the balloon's thermostat from 125 to 145 ºC, 70000 m³ at 125 ºC; the cooker
// from 40 ºC, where cooling stops, to 120.10 ºC, where heating does, 14.70 psi at 40 ºC.
constexpr std::array table{
    Lesson{"Syringe Selected", "SyringeStoryLine", "SyringeSelected", MusicTrack::First, boyle,
           &describeLesson<SyringeStoryLine>, "atm", "ml", "Syringe", Span{1.72, 4.30}, Span{2, 5}},
    Lesson{"Spray Paint Selected", "SprayCanStoryLine", "SprayPaintSelected", MusicTrack::First,
           boyle, &describeLesson<SprayCanStoryLine>, "atm", "ml", "Spray paint can",
           Span{1, 20.05}, Span{1.75, 35}},
    Lesson{"Ball Selected", "BallStoryLine", "BallSelected", MusicTrack::First, charles,
           &describeLesson<BallStoryLine>, "in³", "K", "Ball", Span{379.74, 426.97},
           Span{283.05, 318.25}},
    Lesson{"Air Balloon Selected", "AirBalloonStoryLine", "AirBalloonSelected", MusicTrack::Second,
           charles, &describeLesson<AirBalloonStoryLine>, "m³", "K", "Hot air balloon",
           Span{70000, 73516.27}, Span{398.15, 418.15}},
    Lesson{"Pressure Cooker Selected", "PressureCookerStoryLine", "PressureCookerSelected",
           MusicTrack::First, gayLussac, &describeLesson<PressureCookerStoryLine>, "psi", "K",
           "Pressure cooker", Span{14.70, 18.46}, Span{313.15, 393.25}},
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
