// Writes 16-bit PCM RIFF WAVE files. The app reads each clip's length from this header, so the
// sizes in it must be exact. Bytes are written one by one so the files are little-endian on any
// build machine.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dsp.h"

namespace synth {

class ByteWriter {
 public:
  void Text(const char* text) {
    for (; *text != '\0'; ++text) bytes_.push_back(static_cast<char>(*text));
  }

  void Little16(uint16_t value) {
    for (int shift = 0; shift < 16; shift += 8) bytes_.push_back(static_cast<char>(value >> shift));
  }

  void Little32(uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<char>(value >> shift));
  }

  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

inline int16_t ToPcm16(double sample) {
  double clamped = std::clamp(sample, -1.0, 1.0);
  return static_cast<int16_t>(std::lround(clamped * 32767.0));
}

// `channels` are the non-interleaved channel signals, all the same length (one for mono).
inline bool WriteWave(const std::filesystem::path& path, const std::vector<const Signal*>& channels) {
  constexpr uint16_t kBitsPerSample = 16;
  const uint16_t channelCount = static_cast<uint16_t>(channels.size());
  const uint32_t frames = static_cast<uint32_t>(channels.front()->size());
  const uint16_t blockAlign = channelCount * (kBitsPerSample / 8);
  const uint32_t dataBytes = frames * blockAlign;

  ByteWriter writer;
  writer.Text("RIFF");
  writer.Little32(36 + dataBytes);
  writer.Text("WAVE");
  writer.Text("fmt ");
  writer.Little32(16);
  writer.Little16(1);  // Integer PCM.
  writer.Little16(channelCount);
  writer.Little32(kSampleRate);
  writer.Little32(kSampleRate * blockAlign);
  writer.Little16(blockAlign);
  writer.Little16(kBitsPerSample);
  writer.Text("data");
  writer.Little32(dataBytes);
  for (uint32_t frame = 0; frame < frames; ++frame) {
    for (const Signal* channel : channels) {
      writer.Little16(static_cast<uint16_t>(ToPcm16((*channel)[frame])));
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
