#pragma once

#include "platform/component.h"
#include "platform/registry.h"

// Fits the options panel to the scene it is opened in, keeps the options button unusable on
// the loading scene, and ties the Classroom switch to the world's classroom mode: the switch
// starts as the mode was set before the panel existed (the command line, the kept settings) and
// then sets the mode on every frame.
class Settings : public platform::Component {
 public:
  // "Select Scientist" shows the half panel, "Main Menu" the background alone, every other
  // scene the full panel. Another pop-up of the scene (an active object tagged "Pop-up", such as
  // the about panel) goes first, so that two panels never stand over each other.
  void Open_Settings();
  void sceneStart() override;
  void frameTick() override;

  static void describe(platform::ComponentBuilder<Settings>& type);

  platform::Image* settingsBackground = nullptr;
  platform::SceneObject* containerFull = nullptr;
  platform::SceneObject* containerHalf = nullptr;
  platform::Toggle* classroomToggle = nullptr;
};
