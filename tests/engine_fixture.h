#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/no_ads.h"
#include "engine/world.h"

// A component that writes what happens to it into a shared log, for tests of the frame order.
class Recorder : public platform::Component {
 public:
  static inline std::vector<std::string> log;
  // What a recorder does at its scene start, by label; tests set it.
  static inline std::function<void(Recorder&)> onStart;

  void sceneStart() override {
    log.push_back("start " + label);
    if (onStart) onStart(*this);
  }
  void frameTick() override { log.push_back("tick " + label); }

  // A task that logs each of its steps, waiting `wait` seconds between them.
  platform::Task steps(std::string name, int count, float wait) {
    for (int i = 0; i < count; ++i) {
      log.push_back(name + " " + std::to_string(i));
      co_await platform::waitSeconds(wait);
    }
    log.push_back(name + " end");
  }
  // A task that reads its component on every step, as most tasks do: after the component is gone
  // a step would read freed memory.
  platform::Task echo(int count) {
    for (int i = 0; i < count; ++i) {
      log.push_back("echo " + label + " " + std::to_string(i));
      co_await platform::nextFrame();
    }
  }
  // A task that deactivates its own object in its second step.
  platform::Task hideSelf(std::string name) {
    log.push_back(name + " 0");
    co_await platform::nextFrame();
    object().setActive(false);
    log.push_back(name + " still running its step");
    co_await platform::nextFrame();
    log.push_back(name + " must not run");
  }
  void run(platform::Task task) { startTask(std::move(task)); }
  void stop() { stopAllTasks(); }
  void Ping() { log.push_back("ping " + label); }
  void Load(std::string scene) { world().loadScene(scene); }

  static void describe(platform::ComponentBuilder<Recorder>& type) {
    type.publicField("label", &Recorder::label)
        .operation("Ping", &Recorder::Ping)
        .operation("Load", &Recorder::Load);
  }

  std::string label;
};

// A world on scene files written by the test into a folder of its own.
class EngineTest : public ::testing::Test {
 protected:
  EngineTest()
      : folder_(std::filesystem::temp_directory_path() /
                ("gaslaws-engine-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::create_directories(folder_ / "scenes");
    std::filesystem::create_directories(folder_ / "assets");
    registry_.describe<Recorder>("Recorder");
    Recorder::log.clear();
    Recorder::onStart = nullptr;
  }
  ~EngineTest() override { std::filesystem::remove_all(folder_); }

  void scene(const std::string& name, const std::string& objects) {
    std::ofstream(folder_ / "scenes" / (name + ".json"))
        << "{\"name\": \"" << name << "\", \"objects\": " << objects << "}";
  }

  engine::World& world() {
    if (!world_) {
      resources_ = std::make_unique<engine::ResourceStore>(folder_ / "assets");
      catalog_ = std::make_unique<engine::SceneCatalog>(folder_ / "scenes", registry_, *resources_);
      world_ = std::make_unique<engine::World>(registry_, *catalog_, *resources_, ads_, 1);
    }
    return *world_;
  }

  void load(const std::string& name) {
    auto error = world().replaceScene(name);
    ASSERT_FALSE(error) << *error;
  }

  // Any object of that name, active or not.
  engine::Object& named(const std::string& name) {
    engine::Object* found = nullptr;
    world().forEachObject([&](engine::Object& o) {
      if (!found && o.name() == name) found = &o;
    });
    if (!found) throw std::runtime_error("no object " + name);
    return *found;
  }

  Recorder& recorder(const std::string& object) {
    return *static_cast<Recorder*>(world().lookup(object)->component("Recorder"));
  }

  void frames(int count) {
    for (int i = 0; i < count; ++i) world().frame(1.0f / 60);
  }

  std::filesystem::path folder_;
  platform::Registry registry_;
  NoAds ads_;
  std::unique_ptr<engine::ResourceStore> resources_;
  std::unique_ptr<engine::SceneCatalog> catalog_;
  std::unique_ptr<engine::World> world_;
};

inline std::string recorderObject(const std::string& name, const std::string& children = "[]",
                                  bool active = true) {
  return "{\"name\": \"" + name + "\", \"active\": " + (active ? "true" : "false") +
         ", \"components\": [{\"type\": \"Recorder\", \"fields\": {\"label\": \"" + name +
         "\"}}], \"children\": " + children + "}";
}
