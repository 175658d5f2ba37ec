#pragma once

#include <sstream>
#include <string>

#include "app/components.h"
#include "app/driver.h"
#include "app/no_ads.h"
#include "app/report.h"
#include "engine/world.h"

// The app in-process on the built scenes and assets, for measuring.
class BenchApp {
 public:
  explicit BenchApp(const std::string& scene)
      : resources_(data() / "assets"),
        catalog_(data() / "scenes", registry(), resources_),
        world_(registry(), catalog_, resources_, ads_, 1),
        report_(world_, sink_) {
    if (auto error = world_.replaceScene(scene)) throw std::runtime_error(*error);
  }

  static std::filesystem::path data() { return GASLAWS_BENCH_DATA_DIR; }

  void run(const std::string& script) {
    std::istringstream in(script);
    if (runDriver(world_, report_, in, 1.0f / 60, hooks_) != 0) throw std::runtime_error(script);
    sink_.str("");
  }

  engine::World& world() { return world_; }
  engine::SceneCatalog& catalog() { return catalog_; }

  static platform::Registry& registry() {
    static platform::Registry registry = [] {
      platform::Registry r;
      registerComponents(r);
      return r;
    }();
    return registry;
  }

 private:
  engine::ResourceStore resources_;
  engine::SceneCatalog catalog_;
  NoAds ads_;
  engine::World world_;
  std::stringstream sink_;
  Report report_;
  DriverHooks hooks_;
};
