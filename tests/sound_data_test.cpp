#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "../tools/synth/air_exposure.h"
#include "../tools/synth/funk_soul.h"
#include "../tools/synth/sound_effects.h"
#include "engine/resources.h"

namespace {

using Channels = std::vector<synth::Signal>;

Channels channelsOf(const synth::Signal& mono) { return {mono}; }
Channels channelsOf(const synth::Stereo& stereo) { return {stereo.left, stereo.right}; }

// The clips that the data folder holds as Ogg Vorbis, with the synthesiser's own recipes.
struct LongClip {
  std::string name;
  std::function<Channels()> render;
};

const std::vector<LongClip>& longClips() {
  static const std::vector<LongClip> clips = {
      {"BGMFunkSoul", [] { return channelsOf(synth::FunkSoulLoop()); }},
      {"BGMAirExposure", [] { return channelsOf(synth::AirExposureLoop()); }},
      {"Burner", [] { return channelsOf(synth::Burner()); }},
      {"Boiling", [] { return channelsOf(synth::Boiling()); }},
  };
  return clips;
}

const std::filesystem::path soundsFolder =
    std::filesystem::path(GASLAWS_TEST_DATA_DIR) / "assets" / "Sounds";

struct Decoded {
  long rate = 0;
  long long totalFrames = -1;  // what the stream declares
  Channels channels;           // what decoding it yields
};

Decoded decode(const std::filesystem::path& path) {
  Decoded decoded;
  OggVorbis_File file;
  if (ov_fopen(path.c_str(), &file) != 0) return decoded;
  const vorbis_info* info = ov_info(&file, -1);
  decoded.rate = info->rate;
  decoded.totalFrames = ov_pcm_total(&file, -1);
  decoded.channels.resize(static_cast<size_t>(info->channels));
  for (;;) {
    float** samples = nullptr;
    int section = 0;
    long frames = ov_read_float(&file, &samples, 4096, &section);
    if (frames <= 0) break;
    for (size_t channel = 0; channel < decoded.channels.size(); ++channel) {
      decoded.channels[channel].insert(decoded.channels[channel].end(), samples[channel],
                                       samples[channel] + frames);
    }
  }
  ov_clear(&file);
  return decoded;
}

double signalToErrorDecibels(const synth::Signal& original, const synth::Signal& decoded) {
  double signal = 0.0;
  double error = 0.0;
  for (size_t index = 0; index < original.size(); ++index) {
    double clamped = std::clamp(original[index], -1.0, 1.0);
    signal += clamped * clamped;
    error += (clamped - decoded[index]) * (clamped - decoded[index]);
  }
  return 10.0 * std::log10(signal / error);
}

// The sounds folder holds the long clips compressed and the short cues as they are, and the
// whole data folder stays small enough to ship.
TEST(SoundData, LongClipsAreCompressedAndTheDataFolderIsSmall) {
  std::set<std::string> expected = {"SFXUniversalButton.wav", "SFXPanelOpen.wav",
                                    "SFXDialogueNextButton.wav", "SwitchClick.wav"};
  for (const LongClip& clip : longClips()) expected.insert(clip.name + ".ogg");
  std::set<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(soundsFolder)) {
    found.insert(entry.path().filename().string());
  }
  EXPECT_EQ(found, expected);

  std::uintmax_t bytes = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(GASLAWS_TEST_DATA_DIR)) {
    if (entry.is_regular_file()) bytes += entry.file_size();
  }
  EXPECT_LT(bytes, 2'000'000u);
}

// Each compressed clip decodes to exactly the synthesised frames (no padding to hear at the
// loop), close to the synthesised samples, and the engine reads the same length from the file.
TEST(SoundData, CompressedClipsDecodeToTheSynthesisedLength) {
  engine::ResourceStore store(soundsFolder.parent_path());
  for (const LongClip& clip : longClips()) {
    SCOPED_TRACE(clip.name);
    const Channels original = clip.render();
    const Decoded decoded = decode(soundsFolder / (clip.name + ".ogg"));
    ASSERT_EQ(decoded.rate, synth::kSampleRate);
    ASSERT_EQ(decoded.channels.size(), original.size());
    const size_t frames = original.front().size();
    EXPECT_EQ(decoded.totalFrames, static_cast<long long>(frames));
    for (size_t channel = 0; channel < original.size(); ++channel) {
      ASSERT_EQ(decoded.channels[channel].size(), frames);
      // Lossy, so not equal; a shifted or swapped channel would fall far below this.
      EXPECT_GT(signalToErrorDecibels(original[channel], decoded.channels[channel]), 10.0)
          << "channel " << channel;
    }

    const platform::Clip* loaded = store.clip("Sounds/" + clip.name);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(store.clipFile("Sounds/" + clip.name)->extension(), ".ogg");
    EXPECT_FLOAT_EQ(loaded->seconds, static_cast<float>(synth::SecondsOf(frames)));
  }
}

// Played over and over, the last decoded frame runs into the first one no harder than the
// track moves from one frame to the next anywhere else.
TEST(SoundData, CompressedLoopsJoinWithoutAClick) {
  for (const LongClip& clip : longClips()) {
    const Decoded decoded = decode(soundsFolder / (clip.name + ".ogg"));
    ASSERT_FALSE(decoded.channels.empty()) << clip.name;
    for (size_t channel = 0; channel < decoded.channels.size(); ++channel) {
      const synth::Signal& samples = decoded.channels[channel];
      ASSERT_GT(samples.size(), 2u);
      std::vector<double> steps;
      for (size_t index = 1; index < samples.size(); ++index) {
        steps.push_back(std::abs(samples[index] - samples[index - 1]));
      }
      auto percentile = steps.begin() + static_cast<long>(0.99 * static_cast<double>(steps.size()));
      std::nth_element(steps.begin(), percentile, steps.end());
      EXPECT_LE(std::abs(samples.front() - samples.back()), *percentile)
          << clip.name << " channel " << channel;
    }
  }
}

// The app plays clips through SDL_mixer, which must decode the Ogg files to the same length.
TEST(SoundData, MixerLoadsTheCompressedClipsAtTheirLength) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  ASSERT_EQ(Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0);
  ASSERT_EQ(frequency, synth::kSampleRate);  // no resampling, so lengths compare exactly
  const Uint32 bytesPerFrame = static_cast<Uint32>(channels) * SDL_AUDIO_BITSIZE(format) / 8;

  for (const LongClip& clip : longClips()) {
    const std::filesystem::path path = soundsFolder / (clip.name + ".ogg");
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    ASSERT_NE(chunk, nullptr) << clip.name << ": " << Mix_GetError();
    EXPECT_EQ(chunk->alen, static_cast<Uint32>(decode(path).totalFrames) * bytesPerFrame)
        << clip.name;
    Mix_FreeChunk(chunk);
  }
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
