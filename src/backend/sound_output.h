#pragma once

#include <SDL_mixer.h>

#include <map>
#include <string>

#include "engine/audio.h"
#include "engine/observer.h"
#include "engine/resources.h"
#include "engine/world.h"

namespace backend {

// Plays the world's audio through SDL_mixer, which the caller has opened. Each audio channel of
// the scene gets a mixer channel of its own that plays its current clip (looped where the scene
// says so) while the engine's model says it plays, at the channel's volume, paused while its
// object is inactive. One-shots go to channels of their own, so they sound in full, at the
// volume they were asked with, over everything else.
class SoundOutput final : public engine::Observer {
 public:
  SoundOutput(engine::World& world, const engine::ResourceStore& resources);
  ~SoundOutput() override;
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  // Once a frame: volumes, pauses, and channels that were playing before sound was on.
  void update();

  // The mixer channel of an audio channel that is sounding now, or -1.
  int mixerChannel(const engine::AudioPart& channel) const;

  void started(const engine::AudioPart& channel) override;
  void stopped(const engine::AudioPart& channel) override;
  void oneShot(const engine::AudioPart& channel, const platform::Clip& clip, float volume) override;
  void objectGone(const engine::Object& object) override;

 private:
  Mix_Chunk* chunk(const platform::Clip& clip);
  int freeChannel() const;
  void halt(const engine::AudioPart& channel);

  engine::World& world_;
  const engine::ResourceStore& resources_;
  std::map<std::string, Mix_Chunk*> chunks_;
  std::map<const engine::AudioPart*, int> channels_;
};

}  // namespace backend
