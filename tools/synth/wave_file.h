// Writes 16-bit PCM RIFF WAVE files. The app reads each clip's length from this header, so the
// sizes in it must be exact. Every field is assembled byte by byte, so the files come out
// little-endian whatever the build machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dsp.h"

namespace synth {

class ByteWriter {
 public:
  explicit ByteWriter(size_t size) : bytes_(size, '\0') {}

  void Text(const char* text) {
    for (; *text != '\0'; ++text) bytes_[position_++] = *text;
  }

  void Little16(uint16_t value) {
    bytes_[position_++] = static_cast<char>(value & 0xFF);
    bytes_[position_++] = static_cast<char>(value >> 8);
  }

  void Little32(uint32_t value) {
    Little16(static_cast<uint16_t>(value & 0xFFFF));
    Little16(static_cast<uint16_t>(value >> 16));
  }

  // Sample data goes straight into the buffer: a call per byte is slow in unoptimised builds.
  char* Reserve(size_t count) {
    char* start = bytes_.data() + position_;
    position_ += count;
    return start;
  }

  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
  size_t position_ = 0;
};

// Rounds to the nearest step and clamps, so an overshoot saturates instead of wrapping around.
inline int ToPcm16(double sample) {
  double scaled = sample * 32767.0;
  if (scaled >= 32767.0) return 32767;
  if (scaled <= -32767.0) return -32767;
  return scaled >= 0.0 ? static_cast<int>(scaled + 0.5) : -static_cast<int>(0.5 - scaled);
}

// `channels` are the channel signals, all the same length: one for mono, two for stereo.
inline bool WriteWave(const std::filesystem::path& path,
                      const std::vector<const Signal*>& channels) {
  constexpr uint32_t kHeaderBytes = 44;
  constexpr uint16_t kBytesPerSample = 2;
  const uint16_t channelCount = static_cast<uint16_t>(channels.size());
  const uint32_t frames = static_cast<uint32_t>(channels.front()->size());
  const uint16_t blockAlign = static_cast<uint16_t>(channelCount * kBytesPerSample);
  const uint32_t dataBytes = frames * blockAlign;

  ByteWriter writer(kHeaderBytes + dataBytes);
  writer.Text("RIFF");
  writer.Little32(kHeaderBytes - 8 + dataBytes);  // Everything after this field.
  writer.Text("WAVE");
  writer.Text("fmt ");
  writer.Little32(16);  // Size of the format block that follows.
  writer.Little16(1);   // Integer PCM.
  writer.Little16(channelCount);
  writer.Little32(kSampleRate);
  writer.Little32(kSampleRate * blockAlign);
  writer.Little16(blockAlign);
  writer.Little16(8 * kBytesPerSample);
  writer.Text("data");
  writer.Little32(dataBytes);

  char* out = writer.Reserve(dataBytes);
  for (uint16_t channel = 0; channel < channelCount; ++channel) {
    const double* samples = channels[channel]->data();
    char* slot = out + channel * kBytesPerSample;
    for (uint32_t frame = 0; frame < frames; ++frame) {
      uint16_t bits = static_cast<uint16_t>(ToPcm16(samples[frame]));
      slot[0] = static_cast<char>(bits & 0xFF);
      slot[1] = static_cast<char>(bits >> 8);
      slot += blockAlign;
    }
  }

  std::ofstream file(path, std::ios::binary);
  file.write(writer.Bytes().data(), static_cast<std::streamsize>(writer.Bytes().size()));
  return static_cast<bool>(file);
}

inline bool WriteWave(const std::filesystem::path& path, const Signal& mono) {
  return WriteWave(path, std::vector<const Signal*>{&mono});
}

inline bool WriteWave(const std::filesystem::path& path, const Stereo& stereo) {
  return WriteWave(path, std::vector<const Signal*>{&stereo.left, &stereo.right});
}

}  // namespace synth
