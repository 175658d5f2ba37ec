#include "backend/output_master.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace backend {

OutputMaster::OutputMaster(int frequency, int channels)
    : channels_(std::max(channels, 1)),
      downStep_((1 - duckedGain) / (duckSeconds * static_cast<float>(std::max(frequency, 1)))),
      upStep_((1 - duckedGain) / (returnSeconds * static_cast<float>(std::max(frequency, 1)))) {}

float OutputMaster::limited(float sample) {
  float size = std::abs(sample);
  if (size <= knee) return sample;
  // tanh leaves the knee at the slope of 1 that the straight part has, so the bend is smooth.
  float bent = knee + (ceiling - knee) * std::tanh((size - knee) / (ceiling - knee));
  return std::copysign(bent, sample);
}

void OutputMaster::process(std::span<std::int16_t> output, std::span<const std::int16_t> speech,
                           bool ducked) {
  assert(speech.empty() || speech.size() == output.size());
  constexpr float scale = 32768;
  float target = ducked ? duckedGain : 1;
  auto channels = static_cast<std::size_t>(channels_);
  for (std::size_t frame = 0; frame < output.size(); frame += channels) {
    // The gain moves once a frame, so that both sides of a stereo frame have the same.
    if (gain_ > target) gain_ = std::max(target, gain_ - downStep_);
    if (gain_ < target) gain_ = std::min(target, gain_ + upStep_);
    for (std::size_t at = frame; at < std::min(frame + channels, output.size()); ++at) {
      float sum = static_cast<float>(output[at]) / scale * gain_;
      if (!speech.empty()) sum += static_cast<float>(speech[at]) / scale;
      output[at] = static_cast<std::int16_t>(std::lround(limited(sum) * scale));
    }
  }
}

}  // namespace backend
