// Takes bytes as a scene file, as the app takes one of its scenes: checked with its prefabs and,
// when accepted, built into a world that runs a few frames headless with every button tapped.
//
// An input is a first line naming one of the app's scenes ("Syringe Selected") or prefabs
// ("prefabs/Notebook"), then the file, which stands in for that file among the app's others: the
// name decides what its lesson components expect and which scenes its bindings can load. For a
// prefab, the first scene that places it runs. An input whose first line names no file of the
// app is, whole, the file of the main menu. Midway, the advertisement's card shows over the scene
// for a while, as the app shows it.
//
// Most mutations are made to the file's JSON (scene_mutator.h), the rest to its bytes, so that
// inputs reach past the parser as well as into it.

#include <unistd.h>

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

#include "app/components.h"
#include "app/no_ads.h"
#include "app/report.h"
#include "app/session.h"
#include "engine/scene_file.h"
#include "engine/scene_json.h"
#include "engine/world.h"
#include "harness.h"
#include "scene_mutator.h"

namespace {

constexpr int framesRun = 30;
constexpr int tapFrames[] = {5, 20};
constexpr int overlayFrames[] = {10, 25};  // the advertisement's card shown, then hidden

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
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_))
      if (entry.path().extension() == ".json") {
        std::string file = entry.path().lexically_relative(folder_).replace_extension().string();
        files_[file] = {contentsOf(entry.path()), file};
      }
    for (auto& [file, named] : files_)
      if (file.starts_with(prefabFolder))
        named.scene = sceneUsing(file.substr(prefabFolder.size()));
  }
  ~Scenes() { std::filesystem::remove_all(folder_); }

  // "Main Menu" for the scene's file, "prefabs/Settings" for a prefab's.
  bool isFile(std::string_view file) const { return files_.contains(std::string(file)); }

  void run(const std::string& file, std::string_view text) {
    const Named& named = files_.at(file);
    std::filesystem::path path = folder_ / (file + ".json");
    write(path, text);
    {
      engine::SceneCatalog catalog(folder_, registry_, resources_);
      if (std::holds_alternative<std::shared_ptr<const engine::SceneData>>(
              catalog.load(named.scene)))
        play(catalog, named.scene);
    }
    registry_.resetStaticFields();
    write(path, named.original);
  }

 private:
  static constexpr std::string_view prefabFolder = "prefabs/";

  // The first scene that places the prefab, or a prefab that places it; the main menu, over
  // which the advertisement's card shows, for a prefab that no scene places.
  std::string sceneUsing(const std::string& prefab) const {
    std::string placed = "\"prefab\": \"" + prefab + "\"";
    for (const auto& [file, named] : files_) {
      if (named.original.find(placed) == std::string::npos) continue;
      if (!file.starts_with(prefabFolder)) return file;
      std::string user = sceneUsing(file.substr(prefabFolder.size()));
      if (user != mainMenu) return user;
    }
    return mainMenu;
  }

  void play(engine::SceneCatalog& catalog, const std::string& scene) {
    NoAds ads;
    engine::World world(registry_, catalog, resources_, ads, 1);
    world.saver = [](std::string_view document, std::string_view) {
      return platform::SaveOutcome{std::string(document), ""};
    };
    // A scene that passed the check builds without failing.
    bool built = !world.replaceScene(scene);
    assert(built);
    if (!built) return;
    for (int frame = 0; frame < framesRun; ++frame) {
      if (frame == overlayFrames[0]) world.showOverlay(Session::adCard);
      if (frame == overlayFrames[1]) world.hideOverlay();
      for (int tapFrame : tapFrames)
        if (frame == tapFrame)
          world.forEachObject([&](engine::Object& object) {
            if (object.buttonPart() && object.activeInHierarchy()) world.tap(object);
          });
      world.frame(1.0f / 60);
    }
    stateOf(world, "");
  }

  struct Named {
    std::string original;
    std::string scene;  // the scene to play once the file is replaced
  };
  static constexpr const char* mainMenu = "Main Menu";

  std::filesystem::path data_;
  std::filesystem::path folder_;
  platform::Registry registry_;
  engine::ResourceStore resources_;
  std::map<std::string, Named> files_;
};

Scenes& scenes() {
  static Scenes scenes;
  return scenes;
}

// The file an input names, and its text.
std::pair<std::string, std::string_view> fileOf(std::string_view input) {
  std::size_t newline = input.find('\n');
  if (newline != std::string_view::npos && scenes().isFile(input.substr(0, newline)))
    return {std::string(input.substr(0, newline)), input.substr(newline + 1)};
  return {"Main Menu", input};
}

}  // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* bytes, std::size_t size,
                                               std::size_t maxSize, unsigned seed) {
  std::mt19937 random(seed);
  std::string_view input(reinterpret_cast<const char*>(bytes), size);
  auto [file, text] = fileOf(input);
  std::string_view header = input.substr(0, input.size() - text.size());
  auto root = file.starts_with("prefabs/") ? engine::JsonRoot::Prefab : engine::JsonRoot::Scene;
  std::optional<std::string> mutated;
  if (random() % 4 != 0) mutated = mutateSceneJson(std::string(text), root, random);
  if (mutated) mutated->insert(0, header);
  return mutatedInput(bytes, size, maxSize, mutated);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  auto [file, text] = fileOf(std::string_view(reinterpret_cast<const char*>(bytes), size));
  scenes().run(file, text);
  return 0;
}
