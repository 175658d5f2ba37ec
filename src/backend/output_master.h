#pragma once

#include <cstdint>
#include <span>

namespace backend {

// The last step of the desktop's output, on the audio thread: the channels' mix (music, loops,
// cues) ducked while speech sounds, the speech over it, and a soft knee that keeps every sample
// below full scale however loud the sum.
class OutputMaster {
 public:
  // The channels while speech sounds: 16.5 dB down, so that loops that swell now and then stay
  // more than 12 dB under the words.
  static constexpr float duckedGain = 0.15f;
  // How long the channels take to go down and to come back, in seconds: short enough that the
  // first words are heard over little, long enough not to click.
  static constexpr float duckSeconds = 0.08f;
  static constexpr float returnSeconds = 0.3f;
  // Below the knee a sample passes as it is; above it, it bends smoothly towards the ceiling,
  // which it never reaches.
  static constexpr float knee = 0.75f;
  static constexpr float ceiling = 0.97f;

  OutputMaster(int frequency, int channels);

  // Mixes `speech` (as many samples as `output`, or none) into `output`, both 16-bit and
  // interleaved, with the channels going down while `ducked` and back up after.
  void process(std::span<std::int16_t> output, std::span<const std::int16_t> speech, bool ducked);

  // One sample, in full scale units (±1), through the soft knee.
  static float limited(float sample);

 private:
  int channels_;
  float downStep_;
  float upStep_;
  float gain_ = 1;
};

}  // namespace backend
