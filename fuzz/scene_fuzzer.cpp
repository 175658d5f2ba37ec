// Takes bytes as a scene file, as the app takes one of its scenes: checked with its prefabs and,
// when accepted, built into a world that runs a few frames headless with every button tapped.
//
// An input is a first line naming one of the app's scenes ("Syringe Selected"), then the file,
// which stands in for that scene's file among the app's others: the name decides what its lesson
// components expect and which scenes its bindings can load. An input whose first line names no
// scene of the app is, whole, the file of the main menu.
//
// Most mutations are made to the file's JSON (scene_mutator.h), the rest to its bytes, so that
// inputs reach past the parser as well as into it.

#include <unistd.h>

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

#include "app/components.h"
#include "app/no_ads.h"
#include "app/report.h"
#include "engine/scene_file.h"
#include "engine/world.h"
#include "quiet.h"
#include "scene_mutator.h"

namespace {

constexpr int framesRun = 30;
constexpr int tapFrames[] = {5, 20};

std::string contentsOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write(const std::filesystem::path& file, std::string_view text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  assert(out.good());
}

// A copy of the app's scenes of this process's own, in which an input replaces one file for
// as long as it runs, and the app's resources, which every input shares.
class Scenes {
 public:
  Scenes()
      : data_(GASLAWS_FUZZ_DATA_DIR),
        folder_(std::filesystem::temp_directory_path() /
                ("gaslaws-fuzz-scenes-" + std::to_string(::getpid()))),
        resources_(data_ / "assets") {
    registerComponents(registry_);
    std::filesystem::remove_all(folder_);
    std::filesystem::copy(data_ / "scenes", folder_, std::filesystem::copy_options::recursive);
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      if (entry.path().extension() == ".json")
        originals_[entry.path().stem().string()] = contentsOf(entry.path());
  }
  ~Scenes() { std::filesystem::remove_all(folder_); }

  bool isScene(std::string_view name) const { return originals_.contains(std::string(name)); }

  void run(const std::string& name, std::string_view text) {
    std::filesystem::path file = folder_ / (name + ".json");
    write(file, text);
    {
      engine::SceneCatalog catalog(folder_, registry_, resources_);
      if (std::holds_alternative<std::shared_ptr<const engine::SceneData>>(catalog.load(name)))
        play(catalog, name);
    }
    registry_.resetStaticFields();
    write(file, originals_.at(name));
  }

 private:
  void play(engine::SceneCatalog& catalog, const std::string& name) {
    NoAds ads;
    engine::World world(registry_, catalog, resources_, ads, 1);
    world.saver = [](std::string_view document, std::string_view) {
      return platform::SaveOutcome{std::string(document), ""};
    };
    // A scene that passed the check builds without failing.
    bool built = !world.replaceScene(name);
    assert(built);
    if (!built) return;
    for (int frame = 0; frame < framesRun; ++frame) {
      for (int tapFrame : tapFrames)
        if (frame == tapFrame)
          world.forEachObject([&](engine::Object& object) {
            if (object.buttonPart() && object.activeInHierarchy()) world.tap(object);
          });
      world.frame(1.0f / 60);
    }
    stateOf(world, "");
  }

  std::filesystem::path data_;
  std::filesystem::path folder_;
  platform::Registry registry_;
  engine::ResourceStore resources_;
  std::map<std::string, std::string> originals_;
};

Scenes& scenes() {
  static Scenes scenes;
  return scenes;
}

// The scene an input names, and its file.
std::pair<std::string, std::string_view> sceneOf(std::string_view input) {
  std::size_t newline = input.find('\n');
  if (newline != std::string_view::npos && scenes().isScene(input.substr(0, newline)))
    return {std::string(input.substr(0, newline)), input.substr(newline + 1)};
  return {"Main Menu", input};
}

}  // namespace

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* bytes, std::size_t size, std::size_t maxSize);

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* bytes, std::size_t size,
                                               std::size_t maxSize, unsigned seed) {
  std::mt19937 random(seed);
  std::string_view input(reinterpret_cast<const char*>(bytes), size);
  auto [name, file] = sceneOf(input);
  std::string_view header = input.substr(0, input.size() - file.size());
  std::optional<std::string> mutated;
  if (random() % 4 != 0) mutated = mutateSceneJson(std::string(file), random);
  if (!mutated || header.size() + mutated->size() > maxSize)
    return LLVMFuzzerMutate(bytes, size, maxSize);
  std::string result = std::string(header) + *mutated;
  std::memcpy(bytes, result.data(), result.size());
  return result.size();
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  silenceTheApp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  auto [name, file] = sceneOf(std::string_view(reinterpret_cast<const char*>(bytes), size));
  scenes().run(name, file);
  return 0;
}
