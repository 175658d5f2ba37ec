#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "ads/offline_ad_network.h"
#include "app/driver.h"
#include "engine/world.h"
#include "platform/registry.h"

// Everything one run of the app holds, wired together: the component registry, the resources,
// the scene files, the offline ad network with its on-screen card, and the world.
class Session {
 public:
  struct Settings {
    std::filesystem::path data;  // holds scenes/ and assets/
    unsigned seed = 1;
    std::string ads = "fill";  // the offline network's answer: fill, fail or silent
    float adDelay = 1;         // seconds of the frame clock until it answers
    // Whether the network works on a thread of its own, as on the desktop, or inside the frame,
    // as in the browser, which has no threads.
    bool threads = OfflineAdNetwork::defaultThreading != OfflineAdNetwork::Threading::MainThread;
  };

  explicit Session(const Settings& settings);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  engine::World& world() { return *world_; }
  engine::ResourceStore& resources() { return resources_; }
  engine::SceneCatalog& catalog() { return catalog_; }
  OfflineAdNetwork& ads() { return *ads_; }

  // What the headless driver needs of the app beyond the world.
  DriverHooks driverHooks();
  // `ad close` / `ad click`: why nothing happened, or nothing.
  std::optional<std::string> ad(const std::string& what);

  static const platform::Registry& registry();
  // The prefab of the interstitial's card.
  static constexpr const char* adCard = "Advertisement";

 private:
  class CardPresenter;

  engine::ResourceStore resources_;
  engine::SceneCatalog catalog_;
  std::unique_ptr<CardPresenter> presenter_;
  std::unique_ptr<OfflineAdNetwork> ads_;
  std::unique_ptr<engine::World> world_;
};
