/*
 * Keeps one channel's play state by counted time and tells the sink when sound starts, stops or
 * fires once. A clip ends only as advance() is fed elapsed seconds.
 */
#include "engine/audio.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioPart::setClip(const platform::Clip* clip) {
  if (clip == current) return;
  if (playing) stop();
  current = clip;
}

void AudioPart::play() {
  if (!current) return;
  playing = true;
  position = 0;
  sink_.started(*this);
}

void AudioPart::stop() {
  if (!playing) return;
  playing = false;
  sink_.stopped(*this);
}

void AudioPart::setVolume(float value) {
  level = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

void AudioPart::playOneShot(const platform::Clip* clip) {
  if (clip) sink_.oneShot(*this, *clip, level);
}

void AudioPart::advance(float seconds) {
  if (!playing || !current) return;
  position += seconds;
  if (position < current->seconds) return;
  // Looping a 2 s clip at 2.5 s resumes at 0.5; zero length would make fmod NaN, so it stops.
  if (loop && current->seconds > 0) {
    position = std::fmod(position, current->seconds);
  } else {
    stop();
  }
}

}  // namespace engine
