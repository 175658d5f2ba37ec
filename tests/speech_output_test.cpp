#include "backend/speech_output.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "disk_audio.h"
#include "harness.h"
#include "lessons/spoken_words.h"
#include "lessons/syringe_texts.h"

// SDL's disk driver writes what the mixer puts out, in real time, into a file: the reading is
// heard from its start and is silent once stopped, long before its eight seconds are over.
TEST(SpeechOutput, AReadingIsMixedIntoTheOutputAndAStopSilencesIt) {
  DiskAudio output = recordOutput("speech-output", [](const OutputClock&) {
    AppHarness app("Syringe Selected");
    backend::SpeechOutput speech(app.world());
    app.world().setReadingAloud(true);
    app.world().speak(spokenWords(syringe_texts::page1));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    app.world().stopSpeaking();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
  });
  const double seconds = output.seconds();
  ASSERT_GT(seconds, 1.8);
  EXPECT_GT(output.rootMeanSquare(0.3, 1.3), 500) << "heard while read";
  EXPECT_EQ(output.rootMeanSquare(seconds - 0.3, seconds), 0) << "silent once stopped";
}
