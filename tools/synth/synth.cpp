// Synthesises every sound clip of the app at build time, so the repository carries no audio
// files and anyone can change a sound by editing its recipe. Usage: gaslaws_synth OUTDIR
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

namespace {

using Clip = std::variant<synth::Signal, synth::Stereo>;

struct Recipe {
  const char* fileName;
  std::function<Clip()> render;
};

const std::vector<Recipe>& Recipes() {
  static const std::vector<Recipe> recipes = {
      {"SFXUniversalButton.wav", synth::ButtonClick},
      {"SFXPanelOpen.wav", synth::PanelWhoosh},
      {"SFXDialogueNextButton.wav", synth::DialogueTick},
      {"BGMFunkSoul.wav", synth::FunkSoulLoop},
      {"BGMAirExposure.wav", synth::AirExposureLoop},
      {"Burner.wav", synth::Burner},
      {"Boiling.wav", synth::Boiling},
      {"SwitchClick.wav", synth::SwitchClick},
  };
  return recipes;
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
    const std::filesystem::path path = outputDirectory / recipe.fileName;
    Clip clip = recipe.render();
    bool written =
        std::visit([&](const auto& audio) { return synth::WriteWave(path, audio); }, clip);
    if (!written) {
      std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
      return 1;
    }
  }
  return 0;
}
