#pragma once

#include <map>
#include <string>

#include "engine/observer.h"
#include "engine/resources.h"
#include "engine/world.h"

namespace web {

// Plays the world's audio through Web Audio, as the desktop plays it through its mixer: each
// audio channel of the scene a voice of its own that plays its current clip (looped where the
// scene says so) while the engine's model says it plays, at the channel's volume, paused while
// its object is inactive; one-shots sound in full over everything else. The browser lets sound
// start only after the learner's first tap; until then it is silent. Texts are read aloud by the
// browser's own speech synthesis, where the page has it, with the channels ducked under it. A
// clip whose file has not come in yet is silent: a one-shot of it is skipped, a channel playing
// it starts when it comes.
class Sound final : public engine::Observer {
 public:
  Sound(engine::World& world, const engine::ResourceStore& resources);
  ~Sound() override;
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  // Once a frame: volumes, pauses, and channels that were playing before sound was on.
  void update();
  // The clip's file has come in (the page loads the sounds after the first frame): it is handed
  // to the browser, and a channel that plays it starts once it is decoded.
  void arrived(const std::string& path);

  void started(const engine::AudioPart& channel) override;
  void stopped(const engine::AudioPart& channel) override;
  void oneShot(const engine::AudioPart& channel, const platform::Clip& clip, float volume) override;
  void objectGone(const engine::Object& object) override;
  void speechStarted(const std::string& words) override;
  void speechContinued(const std::string& words) override;
  void speechStopped() override;

 private:
  int clip(const std::string& path);
  void halt(const engine::AudioPart& channel);

  engine::World& world_;
  const engine::ResourceStore& resources_;
  // Decoded by the browser under these ids once their files are in; -1: no such clip.
  std::map<std::string, int> clips_;
  std::map<const engine::AudioPart*, int> voices_;
  int lastVoice_ = 0;
};

}  // namespace web
