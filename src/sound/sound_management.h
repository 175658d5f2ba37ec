#pragma once

#include <string>

#include "platform/component.h"
#include "platform/registry.h"

// Plays the app's sound cues on the shared effects channel, and drives the background music, the
// effects volume and the reading aloud of the lessons' pages from the three switches on every
// frame.
class SoundManagement : public platform::Component {
 public:
  // Plays the cue "button", "panel" or "next" one-shot on the effects channel; any other name,
  // or a call before any sound manager has started, plays nothing.
  static void PlaySound(std::string clip);

  void sceneStart() override;
  // Outside the loading scene, with the music switch on, plays the track that the lesson table
  // gives the scene (the first for a scene that is no lesson).
  void frameTick() override;

  static void describe(platform::ComponentBuilder<SoundManagement>& type);

  platform::Toggle* musicToggle = nullptr;
  platform::Toggle* sfxToggle = nullptr;
  platform::Toggle* speechToggle = nullptr;

  // Process-wide: set by the latest scene start of any sound manager.
  static inline const platform::Clip* buttonClick = nullptr;
  static inline const platform::Clip* panelOpen = nullptr;
  static inline const platform::Clip* nextClick = nullptr;
  static inline const platform::Clip* bgm1 = nullptr;
  static inline const platform::Clip* bgm2 = nullptr;
  static inline platform::AudioChannel* ADS_Bgm = nullptr;
  static inline platform::AudioChannel* ADS_universal = nullptr;

 private:
  platform::AudioChannel* bgm = nullptr;
  platform::AudioChannel* universal = nullptr;
};
