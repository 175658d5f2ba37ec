// Space for the music: a feedback-delay-network reverb and a ping-pong echo. Both are linear and
// time-invariant, so running them with RunLooped gives tails that wrap cleanly round the loop.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "dsp.h"

namespace synth {

class DelayLine {
 public:
  explicit DelayLine(size_t frames) : buffer_(std::max<size_t>(1, frames), 0.0) {}

  // The sample pushed `frames` pushes ago.
  double Oldest() const { return buffer_[position_]; }

  void Push(double input) {
    buffer_[position_] = input;
    if (++position_ == buffer_.size()) position_ = 0;
  }

 private:
  std::vector<double> buffer_;
  size_t position_ = 0;
};

// Smears a click into a short burst of echoes without colouring its tone.
class Allpass {
 public:
  Allpass(size_t frames, double gain) : delay_(frames), gain_(gain) {}

  double Process(double input) {
    double delayed = delay_.Oldest();
    double feed = input + gain_ * delayed;
    delay_.Push(feed);
    return delayed - gain_ * feed;
  }

 private:
  DelayLine delay_;
  double gain_;
};

struct ReverbSettings {
  double decaySeconds;  // Time for the tail to fall by 60 dB.
  double size;          // Scales the delay lengths: 1 is a mid-sized room.
  double dampingHertz;  // Walls soak up the highs, so tails darken as they fade.
  double predelaySeconds;
};

// Eight delay lines feeding back into each other through a lossless mixing matrix. This runs for
// every frame of both songs, so the inner loop works on raw arrays: unoptimised builds would
// otherwise spend most of their time in container accessors.
class Reverb {
 public:
  explicit Reverb(const ReverbSettings& settings)
      : predelay_(FramesOf(settings.predelaySeconds)),
        diffusers_{Allpass(FramesOf(0.0051 * settings.size), 0.6),
                   Allpass(FramesOf(0.0077 * settings.size), 0.6)},
        dampingCoefficient_(1.0 - std::exp(-kTwoPi * settings.dampingHertz / kSampleRate)) {
    // Mutually prime-ish lengths keep the echoes from piling up on the same frames.
    constexpr std::array<double, kLines> kBaseSeconds = {0.0297, 0.0371, 0.0411, 0.0437,
                                                         0.0503, 0.0571, 0.0617, 0.0683};
    size_t total = 0;
    for (size_t line = 0; line < kLines; ++line) {
      lengths_[line] = std::max<size_t>(1, FramesOf(kBaseSeconds[line] * settings.size));
      starts_[line] = total;
      total += lengths_[line];
      feedback_[line] = std::pow(10.0, -3.0 * static_cast<double>(lengths_[line]) /
                                           (settings.decaySeconds * kSampleRate));
    }
    buffer_.assign(total, 0.0);
  }

  StereoFrame Process(double left, double right) {
    predelay_.Push(0.5 * (left + right));
    double input = diffusers_[1].Process(diffusers_[0].Process(predelay_.Oldest()));

    double* buffer = buffer_.data();
    const size_t* starts = starts_.data();
    const size_t* lengths = lengths_.data();
    size_t* positions = positions_.data();
    const double* feedback = feedback_.data();
    double* damped = damped_.data();

    double outputs[kLines];
    for (size_t line = 0; line < kLines; ++line) {
      double delayed = buffer[starts[line] + positions[line]];
      damped[line] += dampingCoefficient_ * (delayed - damped[line]);
      outputs[line] = damped[line] * feedback[line];
    }

    // Fast Walsh-Hadamard transform: every line feeds every other without gaining energy, so
    // echo density builds quickly while the decay stays under control.
    double mixed[kLines];
    for (size_t line = 0; line < kLines; ++line) mixed[line] = outputs[line];
    for (size_t width = 1; width < kLines; width *= 2) {
      for (size_t block = 0; block < kLines; block += 2 * width) {
        for (size_t index = block; index < block + width; ++index) {
          double sum = mixed[index] + mixed[index + width];
          mixed[index + width] = mixed[index] - mixed[index + width];
          mixed[index] = sum;
        }
      }
    }
    const double normalize = 1.0 / std::sqrt(static_cast<double>(kLines));

    for (size_t line = 0; line < kLines; ++line) {
      double sign = (line % 2 == 0) ? 1.0 : -1.0;
      buffer[starts[line] + positions[line]] = normalize * mixed[line] + sign * input;
      if (++positions[line] == lengths[line]) positions[line] = 0;
    }
    double wetLeft = outputs[0] + outputs[2] - outputs[4] + outputs[6];
    double wetRight = outputs[1] - outputs[3] + outputs[5] + outputs[7];
    return {0.5 * wetLeft, 0.5 * wetRight};
  }

 private:
  static constexpr size_t kLines = 8;

  DelayLine predelay_;
  std::array<Allpass, 2> diffusers_;
  double dampingCoefficient_;
  std::vector<double> buffer_;  // All eight lines, one after another.
  std::array<size_t, kLines> starts_{};
  std::array<size_t, kLines> lengths_{};
  std::array<size_t, kLines> positions_{};
  std::array<double, kLines> feedback_{};
  std::array<double, kLines> damped_{};
};

// Echoes that bounce between the speakers; each repeat a little darker than the last.
class PingPongDelay {
 public:
  PingPongDelay(double delaySeconds, double feedback, double toneHertz)
      : left_(FramesOf(delaySeconds)),
        right_(FramesOf(delaySeconds)),
        feedback_(feedback),
        tone_(toneHertz) {}

  StereoFrame Process(double left, double right) {
    double echoLeft = left_.Oldest();
    double echoRight = right_.Oldest();
    left_.Push(0.5 * (left + right) + feedback_ * tone_.Process(echoRight));
    right_.Push(echoLeft);
    return {echoLeft, echoRight};
  }

 private:
  DelayLine left_;
  DelayLine right_;
  double feedback_;
  OnePoleLowpass tone_;
};

// Runs a stereo effect over a whole loop, wrapping its tail (see RunLooped).
template <typename Effect>
Stereo ApplyLooped(const Stereo& input, Effect& effect, double warmupSeconds) {
  Stereo output(input.Frames());
  RunLooped(input.Frames(), FramesOf(warmupSeconds), [&](size_t index, bool recording) {
    StereoFrame wet = effect.Process(input.left[index], input.right[index]);
    if (recording) {
      output.left[index] = wet.left;
      output.right[index] = wet.right;
    }
  });
  return output;
}

}  // namespace synth
