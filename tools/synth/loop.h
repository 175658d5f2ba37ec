// Helpers for clips that loop. The app plays music and stove sounds over and over, so the last
// sample of each must flow into the first one as if the recording simply kept going.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "dsp.h"

namespace synth {

// Adds a voice into a loop-length buffer; whatever rings past the end lands at the start, which
// is exactly where a listener hears it when the loop comes round again.
//
// This and MixInto loop over raw arrays: they touch every frame of every note, and unoptimised
// builds would otherwise make a function call per container access.
inline void MixWrapped(Signal& loop, size_t start, const Signal& voice, double gain) {
  double* target = loop.data();
  const double* source = voice.data();
  const size_t loopFrames = loop.size();
  const size_t voiceFrames = voice.size();
  size_t index = start % loopFrames;
  for (size_t frame = 0; frame < voiceFrames; ++frame) {
    target[index] += gain * source[frame];
    if (++index == loopFrames) index = 0;
  }
}

inline void MixWrapped(Stereo& loop, size_t start, const Signal& voice, double gain, double pan) {
  StereoGain gains = Pan(pan);
  MixWrapped(loop.left, start, voice, gain * gains.left);
  MixWrapped(loop.right, start, voice, gain * gains.right);
}

inline void MixWrapped(Stereo& loop, size_t start, const Stereo& voice, double gain) {
  MixWrapped(loop.left, start, voice.left, gain);
  MixWrapped(loop.right, start, voice.right, gain);
}

inline void MixInto(Signal& target, const Signal& source, double gain) {
  double* into = target.data();
  const double* from = source.data();
  const size_t frames = std::min(target.size(), source.size());
  for (size_t index = 0; index < frames; ++index) into[index] += gain * from[index];
}

inline void MixInto(Stereo& target, const Stereo& source, double gain) {
  MixInto(target.left, source.left, gain);
  MixInto(target.right, source.right, gain);
}

// Runs a stateful process (filter, delay, reverb) over a loop as if it had been playing for a
// while already: it first hears the last `warmupFrames` of the loop, unrecorded, so its state at
// the top of the loop matches its state at the end and the seam disappears.
// `step(index, recording)` is called for every frame in playing order.
template <typename Step>
void RunLooped(size_t loopFrames, size_t warmupFrames, Step step) {
  size_t warmupStart = loopFrames - warmupFrames % loopFrames;
  for (size_t count = 0; count < warmupFrames; ++count) {
    step((warmupStart + count) % loopFrames, false);
  }
  for (size_t index = 0; index < loopFrames; ++index) step(index, true);
}

// Slow irregular movement (a flame's flicker, a filter drifting) that still repeats exactly once
// per loop: a few sines, each with a whole number of cycles per loop and a random phase.
class LoopedWobble {
 public:
  LoopedWobble(size_t loopFrames, std::initializer_list<int> cyclesPerLoop, Random& random)
      : loopFrames_(static_cast<double>(loopFrames)) {
    for (int cycles : cyclesPerLoop) {
      components_.push_back({static_cast<double>(cycles), random.Uniform()});
    }
  }

  // Spread of about 0.5 around zero, rarely beyond -1..1.
  double At(size_t frame) const {
    double position = static_cast<double>(frame) / loopFrames_;
    double sum = 0.0;
    for (const Component& component : components_) {
      sum += Sine(component.cycles * position + component.phase);
    }
    if (components_.empty()) return 0.0;
    return sum / std::sqrt(2.0 * static_cast<double>(components_.size()));
  }

 private:
  struct Component {
    double cycles;
    double phase;
  };
  double loopFrames_;
  std::vector<Component> components_;
};

}  // namespace synth
