#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/driver.h"
#include "app/report.h"
#include "app/session.h"
#include "engine/world.h"

// A scene that the harness could not start. Thrown out of the constructor, because a test that
// went on without its scene would only pile up failures that hide the reason; GoogleTest fails
// the test with this message and runs none of the rest of its body.
class SceneRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The app in-process on the real scenes and assets, driven as the headless driver drives it.
class AppHarness {
 public:
  // `ads` and `adDelay`: the offline ad network's answer to a load, and when it comes; `folder`:
  // the scenes and assets, the real ones unless a test damages a copy.
  explicit AppHarness(const std::string& scene, unsigned seed = 1, const std::string& ads = "fill",
                      float adDelay = 1, const std::filesystem::path& folder = data())
      : session_({folder, seed, ads, adDelay}),
        world_(session_.world()),
        report_(world_, out_),
        hooks_(session_.driverHooks()) {
    if (auto error = world_.replaceScene(scene))
      throw SceneRefused("the scene " + scene + " was refused: " + *error);
  }

  static std::filesystem::path data() { return GASLAWS_TEST_DATA_DIR; }

  // Runs driver commands; returns the output lines that they printed.
  std::vector<nlohmann::json> run(const std::string& script) {
    out_.str("");
    out_.clear();
    std::istringstream in(script);
    status_ = runDriver(world_, report_, in, 1.0f / 60, hooks_);
    std::vector<nlohmann::json> lines;
    std::istringstream printed(out_.str());
    for (std::string line; std::getline(printed, line);)
      lines.push_back(nlohmann::json::parse(line));
    return lines;
  }

  engine::World& world() { return world_; }
  Session& session() { return session_; }
  int status() const { return status_; }

  engine::Object& object(const std::string& nameOrPath) {
    engine::Object* found = world_.lookup(nameOrPath);
    if (!found) {
      world_.forEachObject([&](engine::Object& o) {
        if (!found && o.name() == nameOrPath) found = &o;
      });
    }
    if (!found) throw std::runtime_error("no object " + nameOrPath);
    return *found;
  }

  std::string text(const std::string& name) { return object(name).textPart()->value; }
  bool visible(const std::string& name) {
    engine::Object& o = object(name);
    return o.activeInHierarchy() && !o.destroyed();
  }

  // A component field as the state reports it.
  nlohmann::json field(const std::string& objectName, const std::string& component,
                       const std::string& name) {
    nlohmann::ordered_json state = stateOf(world_, "");
    for (const auto& o : state["objects"])
      if (o["name"] == objectName && o.contains("components"))
        return nlohmann::json::parse(o["components"][component][name].dump());
    throw std::runtime_error("no field " + name);
  }

  // Runs frames until the named text stops changing (typing has finished).
  void settle(int frames = 2000) { run("frames " + std::to_string(frames)); }

 private:
  Session session_;
  engine::World& world_;
  std::stringstream out_;
  Report report_;
  DriverHooks hooks_;
  int status_ = 0;
};

// The lines of a run that are events of one kind.
inline std::vector<nlohmann::json> events(const std::vector<nlohmann::json>& lines,
                                          const std::string& kind) {
  std::vector<nlohmann::json> found;
  for (const auto& line : lines)
    if (line.value("event", "") == kind) found.push_back(line);
  return found;
}
