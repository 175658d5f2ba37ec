#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <thread>
#include <vector>

#include "backend/output_master.h"
#include "backend/sound_output.h"
#include "backend/speech_output.h"
#include "backend/speech_synthesis.h"
#include "disk_audio.h"
#include "harness.h"
#include "lessons/pressure_cooker_texts.h"
#include "lessons/spoken_words.h"
#include "sound/sound_management.h"

namespace {

// A voice that hands over all of a reading at once, a tone, or silence to measure the channels
// alone: a stand-in for espeak-ng, through the same path into the output.
class StandInVoice final : public backend::Voice {
 public:
  StandInVoice(Sink sink, float amplitude) : sink_(std::move(sink)), amplitude_(amplitude) {}
  void speak(std::string) override { say(); }
  void speakAfter(std::string) override { say(); }
  void stop() override {}
  std::variant<int, std::string> started() override { return rate; }

 private:
  static constexpr int rate = 22050;
  static constexpr double seconds = 2.5;
  void say() {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * rate));
    for (std::size_t k = 0; k < samples.size(); ++k)
      samples[k] =
          static_cast<std::int16_t>(amplitude_ * 32767 * std::sin(k * 2 * M_PI * 220 / rate));
    sink_(samples, false);
    sink_({}, true);
  }
  Sink sink_;
  float amplitude_;
};

double dbfs(double level) { return 20 * std::log10(std::max(level, 1e-9) / 32768); }

// What a run gave: the output, and where in it the reading began, in seconds.
struct Recording {
  DiskAudio output;
  double reading = 0;

  double rootMeanSquare(double from, double to) const {
    return output.rootMeanSquare(reading + from, reading + to);
  }
};

// The cooker boiling on high, its burner and the music on, and after a second a page read
// aloud, with a button cue every 250 ms over it where `cues` (the loudest case).
Recording boilingWithSpeech(const backend::SpeechOutput::VoiceMaker& voice, bool cues) {
  Recording run;
  run.output = recordOutput("speech-mix", [&](const OutputClock& written) {
    AppHarness app("Pressure Cooker Selected");
    // Off, low, medium, high: then heated past boiling.
    app.run(
        "frames 1\ntap \"Skip Lesson\"\nframes 1\ntap \"Switcher\"\nframes 20\n"
        "tap \"Switcher\"\nframes 20\ntap \"Switcher\"\nframes 20\nframes 900");
    EXPECT_TRUE(app.object("Boiling").audioPart()->isPlaying());
    EXPECT_TRUE(app.object("On Fire").audioPart()->isPlaying());
    backend::SoundOutput sound(app.world(), app.session().resources());
    backend::SpeechOutput speech(app.world(), voice);
    sound.update();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    app.world().setReadingAloud(true);
    run.reading = written();
    app.world().speak(spokenWords(pressure_cooker_texts::page1));
    for (int cue = 0; cue < 12; ++cue) {
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      if (cues) SoundManagement::PlaySound("button");
    }
    app.world().stopSpeaking();
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  });
  return run;
}

}  // namespace

// Spoken over the cooker's loops and the music: the loops go down at least 12 dB while the page
// is read and come back after, and no sample reaches full scale. The loops are measured alone,
// under a silent stand-in reading of 2.5 s; the peak in the loudest case, cues and espeak-ng's
// voice over them (a full-scale tone where its voice data is missing).
TEST(SpeechMix, LoopsDuckUnderSpeechAndTheMixNeverClips) {
  Recording silent = boilingWithSpeech(
      [](backend::Voice::Sink sink) {
        return std::make_unique<StandInVoice>(std::move(sink), 0.0f);
      },
      false);
  ASSERT_GT(silent.output.seconds(), silent.reading + 3.4);
  double before = silent.rootMeanSquare(-0.8, -0.05);
  double during = silent.rootMeanSquare(0.3, 2.3);
  double after = silent.rootMeanSquare(3.0, 3.4);
  std::cout << "loops before speech " << dbfs(before) << " dBFS RMS, during " << dbfs(during)
            << ", after " << dbfs(after) << "\n";
  EXPECT_GT(before, 300) << "the loops play";
  EXPECT_GE(dbfs(before) - dbfs(during), 12);
  EXPECT_NEAR(dbfs(after), dbfs(before), 3) << "back after the reading";

  bool espeak = std::holds_alternative<int>(backend::SpeechSynthesis([](auto, bool) {}).started());
  Recording spoken = boilingWithSpeech(
      [espeak](backend::Voice::Sink sink) {
        return espeak ? backend::SpeechOutput::espeak(std::move(sink))
                      : std::make_unique<StandInVoice>(std::move(sink), 1.0f);
      },
      true);
  std::cout << "with " << (espeak ? "espeak-ng" : "a full-scale tone") << ": speech and loops "
            << dbfs(spoken.rootMeanSquare(0.3, 2.3)) << " dBFS RMS, peak "
            << dbfs(spoken.output.peak()) << " dBFS\n";
  EXPECT_GT(spoken.rootMeanSquare(0.3, 2.3), 2 * during) << "the reading is heard";
  EXPECT_LT(spoken.output.peak(), 32767);
}

// The knee passes quiet samples as they are and bends loud ones smoothly below the ceiling.
TEST(SpeechMix, TheSoftKneeKeepsEverySampleBelowFullScale) {
  using backend::OutputMaster;
  EXPECT_EQ(OutputMaster::limited(0.5f), 0.5f);
  EXPECT_EQ(OutputMaster::limited(-OutputMaster::knee), -OutputMaster::knee);
  float previous = 0;
  for (float in = 0; in <= 4; in += 0.01f) {
    float out = OutputMaster::limited(in);
    EXPECT_GE(out, previous) << in;
    EXPECT_LE(out, OutputMaster::ceiling) << in;
    EXPECT_EQ(OutputMaster::limited(-in), -out);
    previous = out;
  }
}
