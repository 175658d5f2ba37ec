#pragma once

#include "engine/parts.h"

namespace engine {

class AudioSink;

// The model of one audio channel. It knows the length of every clip, so that a clip that is not
// looped stops being played when it ends, with or without an audio device.
class AudioPart : public PartOf<platform::AudioChannel> {
 public:
  AudioPart(Object& owner, AudioSink& sink) : PartOf(owner), sink_(sink) {}

  const platform::Clip* clip() const override { return current; }
  void setClip(const platform::Clip* clip) override;
  void play() override;
  void stop() override;
  bool isPlaying() const override { return playing; }
  float volume() const override { return level; }
  void setVolume(float value) override;
  void playOneShot(const platform::Clip* clip) override;

  void advance(float seconds);

  const platform::Clip* current = nullptr;
  bool loop = false;
  bool playOnAwake = false;
  float level = 1;
  bool playing = false;
  float position = 0;  // seconds into the current clip

 private:
  AudioSink& sink_;
};

// What becomes of a channel's sound: the driver reports it, the backend plays it.
class AudioSink {
 public:
  virtual ~AudioSink() = default;
  virtual void oneShot(const AudioPart& channel, const platform::Clip& clip, float volume) = 0;
  virtual void started(const AudioPart& channel) = 0;
  virtual void stopped(const AudioPart& channel) = 0;
};

}  // namespace engine
