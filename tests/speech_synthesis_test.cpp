#include "backend/speech_synthesis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "lessons/spoken_words.h"
#include "lessons/syringe_texts.h"

namespace {

// The samples of readings, gathered from the synthesis thread.
struct Recording {
  std::mutex mutex;
  std::condition_variable ended;
  std::vector<std::int16_t> samples;
  int readings = 0;

  backend::SpeechSynthesis::Sink sink() {
    return [this](std::span<const std::int16_t> piece, bool last) {
      std::lock_guard lock(mutex);
      samples.insert(samples.end(), piece.begin(), piece.end());
      if (last) ++readings;
      ended.notify_all();
    };
  }
  bool waitForReadings(int count) {
    std::unique_lock lock(mutex);
    return ended.wait_for(lock, std::chrono::seconds(30), [&] { return readings >= count; });
  }
};

double rootMeanSquare(const std::vector<std::int16_t>& samples) {
  double sum = 0;
  for (std::int16_t s : samples) sum += double(s) * s;
  return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

}  // namespace

// A real page through the real library: as long as speech of its words takes, and not silent.
// The page's 23 words take 7.5 s at 150 words a minute.
TEST(SpeechSynthesis, APageBecomesSpeechOfAPlausibleLength) {
  const std::string words = spokenWords(syringe_texts::page2);
  const double wordCount = double(std::count(words.begin(), words.end(), ' ') + 1);
  Recording recording;
  backend::SpeechSynthesis synthesis(recording.sink());
  auto started = synthesis.started();
  ASSERT_TRUE(std::holds_alternative<int>(started)) << std::get<std::string>(started);
  const int rate = std::get<int>(started);
  synthesis.speak(words);
  ASSERT_TRUE(recording.waitForReadings(1));
  std::lock_guard lock(recording.mutex);
  const double seconds = double(recording.samples.size()) / rate;
  EXPECT_GT(seconds, 0.25 * wordCount) << seconds;
  EXPECT_LT(seconds, 0.6 * wordCount) << seconds;
  EXPECT_GT(rootMeanSquare(recording.samples), 500);
}

// A new text cuts the one under way short: only the second reading ends, and it alone is heard.
TEST(SpeechSynthesis, ANewTextCutsTheReadingShort) {
  Recording recording;
  backend::SpeechSynthesis synthesis(recording.sink());
  ASSERT_TRUE(std::holds_alternative<int>(synthesis.started()));
  synthesis.speak(spokenWords(syringe_texts::page5));
  synthesis.stop();
  {
    std::lock_guard lock(recording.mutex);
    recording.samples.clear();
  }
  synthesis.speak("Now.");
  ASSERT_TRUE(recording.waitForReadings(1));
  std::lock_guard lock(recording.mutex);
  EXPECT_EQ(recording.readings, 1);
  EXPECT_LT(double(recording.samples.size()) / std::get<int>(synthesis.started()), 1.5);
}

// Without its voice data the library does not start: the app says why once and reads nothing,
// and goes on. In a process of its own, since the library starts only once in a process.
TEST(SpeechSynthesis, WithoutVoiceDataItSaysWhyAndReadsNothing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // A folder that does not exist would have the library look in its own instead.
        const auto empty = std::filesystem::path(testing::TempDir()) / "no-espeak-ng-data";
        std::filesystem::create_directories(empty);
        Recording recording;
        backend::SpeechSynthesis synthesis(recording.sink(), empty);
        bool refused = std::holds_alternative<std::string>(synthesis.started());
        synthesis.speak("Now.");
        synthesis.stop();
        std::lock_guard lock(recording.mutex);
        std::exit(refused && recording.samples.empty() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "^gaslaws: no reading aloud: [^\n]+\n$");
}
