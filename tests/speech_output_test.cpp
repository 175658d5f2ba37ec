#include "backend/speech_output.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "harness.h"
#include "lessons/spoken_words.h"
#include "lessons/syringe_texts.h"

namespace {

constexpr int frequency = 44100;
constexpr int channels = 2;

// The loudness of the output between two times, in seconds from its start.
double rootMeanSquare(const std::vector<std::int16_t>& output, double from, double to) {
  auto first = static_cast<std::size_t>(from * frequency * channels);
  auto last = std::min(output.size(), static_cast<std::size_t>(to * frequency * channels));
  double sum = 0;
  for (std::size_t i = first; i < last; ++i) sum += double(output[i]) * output[i];
  return last > first ? std::sqrt(sum / double(last - first)) : 0;
}

}  // namespace

// SDL's disk driver writes what the mixer puts out, in real time, into a file: the reading is
// heard from its start and is silent once stopped, long before its eight seconds are over.
TEST(SpeechOutput, AReadingIsMixedIntoTheOutputAndAStopSilencesIt) {
  const auto file = std::filesystem::path(testing::TempDir()) / "speech-output.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  ASSERT_EQ(Mix_OpenAudio(frequency, AUDIO_S16SYS, channels, 1024), 0) << Mix_GetError();
  {
    AppHarness app("Syringe Selected");
    backend::SpeechOutput speech(app.world());
    app.world().setReadingAloud(true);
    app.world().speak(spokenWords(syringe_texts::page1));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    app.world().stopSpeaking();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
  }
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  unsetenv("SDL_DISKAUDIOFILE");
  unsetenv("SDL_AUDIODRIVER");
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  std::vector<std::int16_t> output(bytes.size() / sizeof(std::int16_t));
  std::memcpy(output.data(), bytes.data(), output.size() * sizeof(std::int16_t));
  const double seconds = double(output.size()) / (frequency * channels);
  ASSERT_GT(seconds, 1.8);
  EXPECT_GT(rootMeanSquare(output, 0.3, 1.3), 500) << "heard while read";
  EXPECT_EQ(rootMeanSquare(output, seconds - 0.3, seconds), 0) << "silent once stopped";
}
