#pragma once

#include <sstream>
#include <string>

#include "app/driver.h"
#include "app/report.h"
#include "app/session.h"
#include "engine/world.h"

// The app in-process on the built scenes and assets, for measuring.
class BenchApp {
 public:
  // `ads`: the offline ad network's answer to a load (fill, fail or silent).
  explicit BenchApp(const std::string& scene, const std::string& ads = "fill")
      : session_({data(), 1, ads, 1}), world_(session_.world()), report_(world_, sink_) {
    if (auto error = world_.replaceScene(scene)) throw std::runtime_error(*error);
  }

  static std::filesystem::path data() { return GASLAWS_BENCH_DATA_DIR; }

  void run(const std::string& script) {
    std::istringstream in(script);
    if (runDriver(world_, report_, in, 1.0f / 60, session_.driverHooks()) != 0)
      throw std::runtime_error(script);
    sink_.str("");
  }

  engine::World& world() { return world_; }
  engine::SceneCatalog& catalog() { return session_.catalog(); }
  const engine::ResourceStore& resources() { return session_.resources(); }

 private:
  Session session_;
  engine::World& world_;
  std::stringstream sink_;
  Report report_;
};
