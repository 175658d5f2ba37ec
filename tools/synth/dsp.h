// Small signal-processing building blocks shared by every clip: a seeded noise source, note
// names, oscillators, envelopes and filters. Everything works on doubles at one sample rate.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <string_view>
#include <vector>

namespace synth {

constexpr int kSampleRate = 44100;
constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Signal = std::vector<double>;

struct Stereo {
  explicit Stereo(size_t frames = 0) : left(frames), right(frames) {}
  size_t Frames() const { return left.size(); }
  Signal left;
  Signal right;
};

inline size_t FramesOf(double seconds) {
  return static_cast<size_t>(std::lround(std::max(0.0, seconds) * kSampleRate));
}

inline double SecondsOf(size_t frame) { return static_cast<double>(frame) / kSampleRate; }

// Our own generator instead of the <random> distributions, whose output differs between standard
// libraries: a given seed must give the same clips whichever toolchain builds them.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}

  uint64_t NextBits() {
    // SplitMix64: tiny, fast and statistically plenty for audio noise.
    state_ += 0x9E3779B97F4A7C15ull;
    uint64_t mixed = state_;
    mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9ull;
    mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBull;
    return mixed ^ (mixed >> 31);
  }

  double Uniform() { return static_cast<double>(NextBits() >> 11) * 0x1.0p-53; }
  double Range(double low, double high) { return low + (high - low) * Uniform(); }
  double Bipolar() { return Range(-1.0, 1.0); }

  // Uniform in pitch rather than in hertz, which is how ears judge "evenly spread".
  double LogRange(double low, double high) { return low * std::pow(high / low, Uniform()); }

 private:
  uint64_t state_;
};

// "C4" is MIDI 60; accepts one '#' or 'b' after the letter so chord tables read like lead sheets.
constexpr int Note(std::string_view name) {
  constexpr int kLetterOffsets[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  int semitone = kLetterOffsets[name[0] - 'A'];
  size_t position = 1;
  if (name[position] == '#') {
    ++semitone;
    ++position;
  } else if (name[position] == 'b') {
    --semitone;
    ++position;
  }
  int octave = 0;
  for (; position < name.size(); ++position) octave = octave * 10 + (name[position] - '0');
  return 12 * (octave + 1) + semitone;
}

inline double NoteFrequency(double midiNote) {
  return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0);
}

inline double CentsToRatio(double cents) { return std::pow(2.0, cents / 1200.0); }

inline double DecibelsToGain(double decibels) { return std::pow(10.0, decibels / 20.0); }

// A phase that runs from 0 to 1 once per cycle; oscillators are shapes of this phase.
class Phase {
 public:
  explicit Phase(double start = 0.0) : value_(start) {}

  double Value() const { return value_; }

  // Frequencies stay below the sample rate, so one subtraction keeps the phase in range.
  double Advance(double frequency) {
    value_ += frequency / kSampleRate;
    if (value_ >= 1.0) value_ -= 1.0;
    return value_;
  }

 private:
  double value_;
};

inline double Sine(double phase) { return std::sin(kTwoPi * phase); }

// Smooths the jump of a sawtooth so high notes do not alias into harsh whistles.
inline double PolyBlep(double phase, double increment) {
  if (phase < increment) {
    double x = phase / increment;
    return x + x - x * x - 1.0;
  }
  if (phase > 1.0 - increment) {
    double x = (phase - 1.0) / increment;
    return x * x + x + x + 1.0;
  }
  return 0.0;
}

class SawOscillator {
 public:
  explicit SawOscillator(double startPhase = 0.0) : phase_(startPhase) {}

  double Next(double frequency) {
    double increment = frequency / kSampleRate;
    double value = 2.0 * phase_.Value() - 1.0 - PolyBlep(phase_.Value(), increment);
    phase_.Advance(frequency);
    return value;
  }

 private:
  Phase phase_;
};

// Exponential fade: the natural way struck and plucked things die away.
class Decay {
 public:
  explicit Decay(double timeConstantSeconds, double start = 1.0)
      : value_(start), factor_(std::exp(-1.0 / (timeConstantSeconds * kSampleRate))) {}

  double Next() {
    double value = value_;
    value_ *= factor_;
    return value;
  }

 private:
  double value_;
  double factor_;
};

// Linear attack, then exponential glides toward the sustain level and, once the gate closes,
// toward silence. Exponential tails never quite reach zero, so voices use TailSeconds() to know
// when the rest is inaudible.
class Envelope {
 public:
  Envelope(double attackSeconds, double decaySeconds, double sustain, double releaseSeconds,
           double gateSeconds)
      : attackFrames_(std::max<size_t>(1, FramesOf(attackSeconds))),
        gateFrames_(FramesOf(gateSeconds)),
        sustain_(sustain),
        decayCoefficient_(1.0 - std::exp(-1.0 / (decaySeconds * kSampleRate))),
        releaseCoefficient_(1.0 - std::exp(-1.0 / (releaseSeconds * kSampleRate))),
        releaseSeconds_(releaseSeconds) {}

  double Next() {
    if (frame_ >= gateFrames_) {
      value_ -= value_ * releaseCoefficient_;
    } else if (frame_ < attackFrames_) {
      value_ = static_cast<double>(frame_ + 1) / static_cast<double>(attackFrames_);
    } else {
      value_ += (sustain_ - value_) * decayCoefficient_;
    }
    ++frame_;
    return value_;
  }

  // Long enough after the gate for the release to fall about 60 dB.
  double TailSeconds() const { return SecondsOf(gateFrames_) + 7.0 * releaseSeconds_; }

 private:
  size_t frame_ = 0;
  size_t attackFrames_;
  size_t gateFrames_;
  double sustain_;
  double decayCoefficient_;
  double releaseCoefficient_;
  double releaseSeconds_;
  double value_ = 0.0;
};

class OnePoleLowpass {
 public:
  explicit OnePoleLowpass(double cutoffHertz = 1000.0) { SetCutoff(cutoffHertz); }

  void SetCutoff(double cutoffHertz) {
    coefficient_ = 1.0 - std::exp(-kTwoPi * cutoffHertz / kSampleRate);
  }

  double Process(double input) {
    state_ += coefficient_ * (input - state_);
    return state_;
  }

 private:
  double coefficient_ = 0.0;
  double state_ = 0.0;
};

class OnePoleHighpass {
 public:
  explicit OnePoleHighpass(double cutoffHertz = 20.0) : lowpass_(cutoffHertz) {}

  void SetCutoff(double cutoffHertz) { lowpass_.SetCutoff(cutoffHertz); }
  double Process(double input) { return input - lowpass_.Process(input); }

 private:
  OnePoleLowpass lowpass_;
};

// Two-pole state-variable filter (trapezoidal form): stays stable and quiet while its cutoff is
// swept, which the whooshes and pad sweeps rely on.
class StateVariableFilter {
 public:
  struct Outputs {
    double low;
    double band;
    double high;
  };

  StateVariableFilter(double cutoffHertz = 1000.0, double resonance = 0.707) {
    Set(cutoffHertz, resonance);
  }

  void Set(double cutoffHertz, double resonance) {
    double nyquistSafe = std::min(cutoffHertz, 0.45 * kSampleRate);
    double g = std::tan(kPi * nyquistSafe / kSampleRate);
    damping_ = 1.0 / resonance;
    a1_ = 1.0 / (1.0 + g * (g + damping_));
    a2_ = g * a1_;
    a3_ = g * a2_;
  }

  Outputs Process(double input) {
    double v3 = input - state2_;
    double v1 = a1_ * state1_ + a2_ * v3;
    double v2 = state2_ + a2_ * state1_ + a3_ * v3;
    state1_ = 2.0 * v1 - state1_;
    state2_ = 2.0 * v2 - state2_;
    return {v2, v1, input - damping_ * v1 - v2};
  }

  double Lowpass(double input) { return Process(input).low; }
  double Bandpass(double input) { return Process(input).band; }
  double Highpass(double input) { return Process(input).high; }

 private:
  double damping_ = 1.0;
  double a1_ = 0.0;
  double a2_ = 0.0;
  double a3_ = 0.0;
  double state1_ = 0.0;
  double state2_ = 0.0;
};

struct StereoGain {
  double left;
  double right;
};

struct StereoFrame {
  double left;
  double right;
};

// Constant-power pan: -1 is hard left, +1 hard right, and the centre is not louder than the sides.
inline StereoGain Pan(double position) {
  double angle = (std::clamp(position, -1.0, 1.0) + 1.0) * kPi / 4.0;
  return {std::cos(angle), std::sin(angle)};
}

// Rounds peaks off gently instead of clipping them flat; full scale stays full scale.
inline void SoftClip(Signal& signal, double drive) {
  const double normalize = 1.0 / std::tanh(drive);
  double* samples = signal.data();
  const size_t count = signal.size();
  for (size_t index = 0; index < count; ++index) {
    samples[index] = normalize * std::tanh(drive * samples[index]);
  }
}

inline double SoftClip(double value, double drive) {
  return std::tanh(drive * value) / std::tanh(drive);
}

// These run over whole songs, so they index raw arrays: unoptimised builds pay a function call
// for every iterator step otherwise.
inline double Peak(const Signal& signal) {
  const double* samples = signal.data();
  const size_t count = signal.size();
  double peak = 0.0;
  for (size_t index = 0; index < count; ++index) {
    double magnitude = std::abs(samples[index]);
    if (magnitude > peak) peak = magnitude;
  }
  return peak;
}

inline void Scale(Signal& signal, double gain) {
  double* samples = signal.data();
  const size_t count = signal.size();
  for (size_t index = 0; index < count; ++index) samples[index] *= gain;
}

inline void NormalizePeak(Signal& signal, double targetDecibels) {
  double peak = Peak(signal);
  if (peak > 0.0) Scale(signal, DecibelsToGain(targetDecibels) / peak);
}

inline void NormalizePeak(Stereo& stereo, double targetDecibels) {
  double peak = std::max(Peak(stereo.left), Peak(stereo.right));
  if (peak <= 0.0) return;
  double gain = DecibelsToGain(targetDecibels) / peak;
  Scale(stereo.left, gain);
  Scale(stereo.right, gain);
}

// Short one-shots end with a brief fade so the last sample is silence, not a cut.
inline void FadeOutEnd(Signal& signal, double fadeSeconds) {
  size_t fadeFrames = std::min(signal.size(), FramesOf(fadeSeconds));
  for (size_t index = 0; index < fadeFrames; ++index) {
    double position = static_cast<double>(index + 1) / static_cast<double>(fadeFrames);
    double gain = 0.5 + 0.5 * std::cos(kPi * position);
    signal[signal.size() - fadeFrames + index] *= gain;
  }
}

}  // namespace synth
