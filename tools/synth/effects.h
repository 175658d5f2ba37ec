// Space for the music: a feedback-delay-network reverb and a ping-pong echo. Both are linear and
// time-invariant, so warming them up on the end of a loop (ApplyLooped) gives tails that wrap
// cleanly round to its start.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "dsp.h"

namespace synth {

// Both effects process whole blocks with plain loops over raw arrays. They run over every frame
// of both songs, and in unoptimised builds a function call per delay-line access would make
// them the slowest part of the build.

// A ring buffer; reading before writing yields the sample written `samples.size()` frames ago.
struct Ring {
  explicit Ring(size_t frames) : samples(std::max<size_t>(1, frames), 0.0) {}
  std::vector<double> samples;
  size_t position = 0;
};

struct ReverbSettings {
  double decaySeconds;  // Time for the tail to fall by 60 dB.
  double size;          // Scales the delay lengths: 1 is a mid-sized room.
  double dampingHertz;  // Walls soak up the highs, so tails darken as they fade.
  double predelaySeconds;
};

// Eight delay lines feeding back into each other through a lossless mixing matrix, after a
// predelay and two allpass diffusers that smear each attack into a burst of echoes.
class Reverb {
 public:
  explicit Reverb(const ReverbSettings& settings)
      : dampingCoefficient_(1.0 - std::exp(-kTwoPi * settings.dampingHertz / kSampleRate)) {
    // Mutually prime-ish lengths keep the echoes from piling up on the same frames.
    constexpr std::array<double, kLines> kLineSeconds = {0.0297, 0.0371, 0.0411, 0.0437,
                                                         0.0503, 0.0571, 0.0617, 0.0683};
    constexpr std::array<double, kDiffusers> kDiffuserSeconds = {0.0051, 0.0077};
    std::array<size_t, kTaps> lengths;
    lengths[kPredelay] = std::max<size_t>(1, FramesOf(settings.predelaySeconds));
    for (size_t index = 0; index < kDiffusers; ++index) {
      lengths[kFirstDiffuser + index] = FramesOf(kDiffuserSeconds[index] * settings.size);
    }
    for (size_t line = 0; line < kLines; ++line) {
      lengths[kFirstLine + line] = FramesOf(kLineSeconds[line] * settings.size);
      double frames = static_cast<double>(lengths[kFirstLine + line]);
      feedback_[line] = std::pow(10.0, -3.0 * frames / (settings.decaySeconds * kSampleRate));
    }
    size_t total = 0;
    for (size_t length : lengths) total += length;
    storage_.assign(total, 0.0);
    double* next = storage_.data();
    for (size_t tap = 0; tap < kTaps; ++tap) {
      taps_[tap] = {next, lengths[tap], 0};
      next += lengths[tap];
    }
  }

  // The taps point into this object's own storage.
  Reverb(const Reverb&) = delete;
  Reverb& operator=(const Reverb&) = delete;

  void Process(const double* left, const double* right, double* wetLeft, double* wetRight,
               size_t frames) {
    constexpr double kDiffusion = 0.6;
    Tap* taps = taps_.data();
    for (size_t frame = 0; frame < frames; ++frame) {
      Tap& predelay = taps[kPredelay];
      double input = predelay.samples[predelay.position];
      predelay.samples[predelay.position] = 0.5 * (left[frame] + right[frame]);
      if (++predelay.position == predelay.length) predelay.position = 0;

      for (size_t index = 0; index < kDiffusers; ++index) {
        Tap& diffuser = taps[kFirstDiffuser + index];
        double delayed = diffuser.samples[diffuser.position];
        double feed = input + kDiffusion * delayed;
        diffuser.samples[diffuser.position] = feed;
        if (++diffuser.position == diffuser.length) diffuser.position = 0;
        input = delayed - kDiffusion * feed;
      }

      double outputs[kLines];
      for (size_t line = 0; line < kLines; ++line) {
        const Tap& tap = taps[kFirstLine + line];
        damped_[line] += dampingCoefficient_ * (tap.samples[tap.position] - damped_[line]);
        outputs[line] = damped_[line] * feedback_[line];
      }
      double mixed[kLines];
      Hadamard(outputs, mixed);
      for (size_t line = 0; line < kLines; ++line) {
        Tap& tap = taps[kFirstLine + line];
        double sign = (line % 2 == 0) ? 1.0 : -1.0;
        tap.samples[tap.position] = mixed[line] + sign * input;
        if (++tap.position == tap.length) tap.position = 0;
      }

      wetLeft[frame] = 0.5 * (outputs[0] + outputs[2] - outputs[4] + outputs[6]);
      wetRight[frame] = 0.5 * (outputs[1] - outputs[3] + outputs[5] + outputs[7]);
    }
  }

 private:
  static constexpr size_t kLines = 8;
  static constexpr size_t kDiffusers = 2;
  static constexpr size_t kPredelay = 0;
  static constexpr size_t kFirstDiffuser = 1;
  static constexpr size_t kFirstLine = kFirstDiffuser + kDiffusers;
  static constexpr size_t kTaps = kFirstLine + kLines;

  // A delay line inside `storage_`.
  struct Tap {
    double* samples;
    size_t length;
    size_t position;
  };

  // Walsh-Hadamard mixing, written out: every line feeds every other without gaining energy, so
  // the echo density builds quickly while the decay stays under control.
  static void Hadamard(const double* in, double* out) {
    double a0 = in[0] + in[1], a1 = in[0] - in[1], a2 = in[2] + in[3], a3 = in[2] - in[3];
    double a4 = in[4] + in[5], a5 = in[4] - in[5], a6 = in[6] + in[7], a7 = in[6] - in[7];
    double b0 = a0 + a2, b1 = a1 + a3, b2 = a0 - a2, b3 = a1 - a3;
    double b4 = a4 + a6, b5 = a5 + a7, b6 = a4 - a6, b7 = a5 - a7;
    constexpr double kNormalize = 0.35355339059327373;  // 1 / sqrt(8)
    out[0] = kNormalize * (b0 + b4);
    out[1] = kNormalize * (b1 + b5);
    out[2] = kNormalize * (b2 + b6);
    out[3] = kNormalize * (b3 + b7);
    out[4] = kNormalize * (b0 - b4);
    out[5] = kNormalize * (b1 - b5);
    out[6] = kNormalize * (b2 - b6);
    out[7] = kNormalize * (b3 - b7);
  }

  double dampingCoefficient_;
  std::vector<double> storage_;
  std::array<Tap, kTaps> taps_{};
  double feedback_[kLines] = {};
  double damped_[kLines] = {};
};

// Echoes that bounce between the speakers, each repeat a little darker than the last.
class PingPongDelay {
 public:
  PingPongDelay(double delaySeconds, double feedback, double toneHertz)
      : left_(FramesOf(delaySeconds)),
        right_(FramesOf(delaySeconds)),
        feedback_(feedback),
        toneCoefficient_(1.0 - std::exp(-kTwoPi * toneHertz / kSampleRate)) {}

  void Process(const double* left, const double* right, double* wetLeft, double* wetRight,
               size_t frames) {
    double* leftSamples = left_.samples.data();
    double* rightSamples = right_.samples.data();
    const size_t length = left_.samples.size();
    for (size_t frame = 0; frame < frames; ++frame) {
      double echoLeft = leftSamples[position_];
      double echoRight = rightSamples[position_];
      tone_ += toneCoefficient_ * (echoRight - tone_);
      leftSamples[position_] = 0.5 * (left[frame] + right[frame]) + feedback_ * tone_;
      rightSamples[position_] = echoLeft;
      if (++position_ == length) position_ = 0;
      wetLeft[frame] = echoLeft;
      wetRight[frame] = echoRight;
    }
  }

 private:
  Ring left_;
  Ring right_;
  size_t position_ = 0;
  double feedback_;
  double toneCoefficient_;
  double tone_ = 0.0;
};

// Runs a stereo effect over a whole loop as if it had been playing for a while: it first hears
// the last `warmupSeconds` of the loop, unrecorded, so its tail wraps round to the top and the
// seam disappears. The warm-up must be shorter than the loop.
template <typename Effect>
Stereo ApplyLooped(const Stereo& input, Effect& effect, double warmupSeconds) {
  const size_t loopFrames = input.Frames();
  const size_t warmupFrames = std::min(FramesOf(warmupSeconds), loopFrames);
  const size_t warmupStart = loopFrames - warmupFrames;
  Stereo output(loopFrames);
  // The warm-up's output lands at the start of `output` and is then overwritten.
  effect.Process(input.left.data() + warmupStart, input.right.data() + warmupStart,
                 output.left.data(), output.right.data(), warmupFrames);
  effect.Process(input.left.data(), input.right.data(), output.left.data(), output.right.data(),
                 loopFrames);
  return output;
}

}  // namespace synth
