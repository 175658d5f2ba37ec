#include "app/components.h"

#include "lessons/syringe_story_line.h"
#include "sound/sound_management.h"

void registerComponents(platform::Registry& registry) {
  registry.describe<SoundManagement>("SoundManagement");
  registry.describe<SyringeStoryLine>("SyringeStoryLine");
}
