/*
 * Fills the registry that scenes and the data check rely on, tying a name to each component type.
 * Lessons come from the table behind lessons(), while the other types are listed by hand. The data
 * check later walks the same registry for the pictures, sounds and pages that the types declare.
 */
#include "app/components.h"

#include "ads/ad_card.h"
#include "lessons/lab_notebook.h"
#include "lessons/lesson_table.h"
#include "lessons/notebook_panel.h"
#include "shell/about.h"
#include "shell/dont_destroy.h"
#include "shell/fade_animation.h"
#include "shell/item_select_panel.h"
#include "shell/leave_question.h"
#include "shell/loading_progress.h"
#include "shell/panel.h"
#include "shell/parallax_scroll.h"
#include "shell/scene_management.h"
#include "shell/settings.h"
#include "shell/trivia_contents.h"
#include "sound/sound_management.h"

void registerComponents(platform::Registry& registry) {
  registry.describe<SoundManagement>("SoundManagement");
  registry.describe<AdCard>("AdCard");
  // Each lesson brings its own describe function, so a lesson added to the table needs no line
  // here.
  for (const Lesson& lesson : lessons()) lesson.describe(registry, std::string(lesson.component));
  registry.describe<LabNotebook>("LabNotebook");
  registry.describe<NotebookPanel>("NotebookPanel");
  registry.describe<SceneManagement>("SceneManagement");
  registry.describe<LeaveQuestion>("LeaveQuestion");
  registry.describe<Panel>("Panel");
  registry.describe<About>("About");
  registry.describe<ItemSelectPanel>("ItemSelectPanel");
  registry.describe<Settings>("Settings");
  registry.describe<DontDestroy>("DontDestroy");
  registry.describe<TriviaContents>("TriviaContents");
  registry.describe<FadeAnimation>("FadeAnimation");
  registry.describe<ParallaxScroll>("ParallaxScroll");
  registry.describe<LoadingProgress>("LoadingProgress");
}
