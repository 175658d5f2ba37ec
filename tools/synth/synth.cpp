// Synthesises every sound clip of the app at build time, so the repository carries no audio
// files and anyone can change a sound by editing its recipe. Usage: gaslaws_synth OUTDIR
//
// The long clips (music, the stove's loops) are written as Ogg Vorbis when the synthesiser is
// built with libvorbis, which the desktop build does; the browser build's synthesiser runs under
// node without it and writes them as WAV, for oggenc to compress.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <variant>
#include <vector>

#include "air_exposure.h"
#include "dsp.h"
#include "funk_soul.h"
#include "sound_effects.h"
#include "wave_file.h"
#if GASLAWS_SYNTH_VORBIS
#include "vorbis_file.h"
#endif

namespace {

using Clip = std::variant<synth::Signal, synth::Stereo>;

enum class Length { Short, Long };

struct Recipe {
  const char* name;
  std::function<Clip()> render;
  Length length;
};

const std::vector<Recipe>& Recipes() {
  static const std::vector<Recipe> recipes = {
      {"SFXUniversalButton", synth::ButtonClick, Length::Short},
      {"SFXPanelOpen", synth::PanelWhoosh, Length::Short},
      {"SFXDialogueNextButton", synth::DialogueTick, Length::Short},
      {"BGMFunkSoul", synth::FunkSoulLoop, Length::Long},
      {"BGMAirExposure", synth::AirExposureLoop, Length::Long},
      {"Burner", synth::Burner, Length::Long},
      {"Boiling", synth::Boiling, Length::Long},
      {"SwitchClick", synth::SwitchClick, Length::Short},
  };
  return recipes;
}

bool Compressed(const Recipe& recipe) {
#if GASLAWS_SYNTH_VORBIS
  return recipe.length == Length::Long;
#else
  (void)recipe;
  return false;
#endif
}

bool Write(const std::filesystem::path& path, const Clip& clip, bool compressed) {
  return std::visit(
      [&](const auto& audio) {
#if GASLAWS_SYNTH_VORBIS
        if (compressed) return synth::WriteVorbis(path, audio);
#else
        (void)compressed;
#endif
        return synth::WriteWave(path, audio);
      },
      clip);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
    return 2;
  }
  const std::filesystem::path outputDirectory = argv[1];
  std::error_code error;
  std::filesystem::create_directories(outputDirectory, error);
  if (error) {
    std::fprintf(stderr, "cannot create %s: %s\n", outputDirectory.string().c_str(),
                 error.message().c_str());
    return 1;
  }

  for (const Recipe& recipe : Recipes()) {
    const bool compressed = Compressed(recipe);
    const std::filesystem::path path =
        outputDirectory / (std::string(recipe.name) + (compressed ? ".ogg" : ".wav"));
    // The app takes a clip's .wav before its .ogg, so a file left from a build that wrote the
    // other kind would be played instead.
    std::filesystem::path other = path;
    std::filesystem::remove(other.replace_extension(compressed ? ".wav" : ".ogg"), error);
    if (!Write(path, recipe.render(), compressed)) {
      std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
      return 1;
    }
  }
  return 0;
}
