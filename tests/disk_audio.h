#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

// What the mixer put out: 16-bit stereo samples at 44.1 kHz, interleaved.
struct DiskAudio {
  static constexpr int frequency = 44100;
  static constexpr int channels = 2;
  std::vector<std::int16_t> samples;

  double seconds() const { return double(samples.size()) / (frequency * channels); }
  // The loudness between two times, in seconds from the start.
  double rootMeanSquare(double from, double to) const {
    double sum = 0;
    for (std::size_t i = at(from); i < at(to); ++i) sum += double(samples[i]) * samples[i];
    return at(to) > at(from) ? std::sqrt(sum / double(at(to) - at(from))) : 0;
  }
  int peak() const {
    int most = 0;
    for (std::int16_t s : samples) most = std::max(most, std::abs(int(s)));
    return most;
  }

 private:
  std::size_t at(double second) const {
    return std::min(samples.size(), static_cast<std::size_t>(second * frequency) * channels);
  }
};

// Seconds of output written so far. The driver falls behind the clock when the machine is busy,
// so a test places what it does in the output by this rather than by the time it slept.
using OutputClock = std::function<double()>;

// Opens the mixer on SDL's disk driver, which writes what the mixer puts out in real time into
// a file, runs `play`, and gives back what was written.
inline DiskAudio recordOutput(const std::string& name,
                              const std::function<void(const OutputClock& written)>& play) {
  const auto file = std::filesystem::path(testing::TempDir()) / (name + ".raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  EXPECT_EQ(Mix_OpenAudio(DiskAudio::frequency, AUDIO_S16SYS, DiskAudio::channels, 1024), 0)
      << Mix_GetError();
  play([&file] {
    std::error_code error;
    auto bytes = std::filesystem::file_size(file, error);
    return error ? 0
                 : double(bytes) /
                       (sizeof(std::int16_t) * DiskAudio::frequency * DiskAudio::channels);
  });
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  unsetenv("SDL_DISKAUDIOFILE");
  unsetenv("SDL_AUDIODRIVER");
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  DiskAudio output;
  output.samples.resize(bytes.size() / sizeof(std::int16_t));
  std::memcpy(output.samples.data(), bytes.data(), output.samples.size() * sizeof(std::int16_t));
  return output;
}
