#include "app/session.h"

#include "app/components.h"
#include "lessons/lesson_table.h"
#include "shell/scene_management.h"

// The interstitial on show is a card over everything, built from the "Advertisement" prefab.
class Session::CardPresenter final : public OfflineAdNetwork::Presenter {
 public:
  engine::World* world = nullptr;
  bool present() override {
    auto error = world->showOverlay(adCard);
    if (error) world->debugLog(*error);
    return !error;
  }
  void dismiss() override { world->hideOverlay(); }
};

const platform::Registry& Session::registry() {
  static const platform::Registry registry = [] {
    platform::Registry r;
    registerComponents(r);
    return r;
  }();
  return registry;
}

Session::Session(const Settings& settings)
    : resources_(settings.data / "assets"),
      catalog_(settings.data / "scenes", registry(), resources_),
      presenter_(std::make_unique<CardPresenter>()) {
  checkLessonScenes([this](std::string_view scene) { return catalog_.exists(scene); });
  auto answer =
      OfflineAdNetwork::answerNamed(settings.ads).value_or(OfflineAdNetwork::Answer::Fill);
  auto threading = OfflineAdNetwork::Threading::MainThread;
#if OFFLINE_AD_NETWORK_THREADS
  if (settings.threads) threading = OfflineAdNetwork::Threading::OwnThread;
#endif
  // The network reads the world's clock; the world is made next and outlives no part of it.
  ads_ = std::make_unique<OfflineAdNetwork>(
      answer, settings.adDelay, [this] { return world_ ? world_->time() : 0.0f; }, *presenter_,
      threading);
  world_ = std::make_unique<engine::World>(registry(), catalog_, resources_, *ads_, settings.seed);
  presenter_->world = world_.get();
  world_->beforeFrame = [this] { ads_->deliver(); };
  world_->covered = [this] { return ads_->showing(); };
}

Session::~Session() {
  // The world's objects go first; the network's thread stops after them.
  world_.reset();
  ads_.reset();
  // The process-wide fields point into this session's world and resources; a later session in
  // the same process (the tests make many) starts as a fresh process would.
  registry().resetStaticFields();
}

std::optional<std::string> Session::ad(const std::string& what) {
  return what == "close" ? ads_->close() : ads_->click();
}

DriverHooks Session::driverHooks() {
  DriverHooks hooks;
  hooks.pendingScene = [] { return SceneManagement::scenename; };
  hooks.ad = [this](const std::string& what) { return ad(what); };
  return hooks;
}
