#include <gtest/gtest.h>

#include <thread>

#include "ads/offline_ad_network.h"

namespace {

struct Card : OfflineAdNetwork::Presenter {
  int shown = 0;
  void present() override { ++shown; }
  void dismiss() override { --shown; }
};

// A network on a clock the test moves, with a log of the events that reach the main thread.
struct Network {
  explicit Network(OfflineAdNetwork::Answer answer, float delay = 1)
      : network(
            answer, delay, [this] { return clock; }, card) {}

  std::shared_ptr<platform::Interstitial> request() {
    auto ad = network.createInterstitial("unit");
    ad->load(platform::AdRequest{});
    std::thread::id main = std::this_thread::get_id();
    auto note = [this, main](const char* name) {
      return [this, main, name](const void*, const platform::AdEventArgs& args) {
        EXPECT_EQ(std::this_thread::get_id(), main);
        log.push_back(std::string(name) + args.message);
      };
    };
    ad->onLoaded(note("loaded"));
    ad->onFailedToLoad(note("failed:"));
    ad->onOpening(note("opening"));
    ad->onClosed(note("closed"));
    ad->onLeavingApplication(note("leaving"));
    return ad;
  }

  void at(float time) {
    clock = time;
    network.deliver();
  }

  float clock = 0;
  Card card;
  std::vector<std::string> log;
  OfflineAdNetwork network;
};

}  // namespace

TEST(OfflineAdNetwork, AFillArrivesAfterTheDelayOnTheMainThreadAndShowsOnce) {
  Network n(OfflineAdNetwork::Answer::Fill, 1);
  auto ad = n.request();
  n.at(0.5f);
  EXPECT_TRUE(n.log.empty());
  EXPECT_FALSE(ad->isLoaded());
  n.at(1.0f);
  EXPECT_EQ(n.log, (std::vector<std::string>{"loaded"}));
  EXPECT_TRUE(ad->isLoaded());
  ad->show();
  EXPECT_EQ(n.card.shown, 1);
  EXPECT_TRUE(n.network.showing());
  EXPECT_FALSE(ad->isLoaded());  // shown once
  n.at(1.1f);
  EXPECT_EQ(n.network.click(), std::nullopt);
  EXPECT_EQ(n.network.close(), std::nullopt);
  EXPECT_EQ(n.card.shown, 0);
  n.at(1.2f);
  EXPECT_EQ(n.log, (std::vector<std::string>{"loaded", "opening", "leaving", "closed"}));
  EXPECT_EQ(n.network.close(), "no advertisement on show");
}

TEST(OfflineAdNetwork, AFailureCarriesItsMessageAndSilenceNeverAnswers) {
  Network failing(OfflineAdNetwork::Answer::Fail, 0.25f);
  auto ad = failing.request();
  ad->show();  // not loaded: nothing
  failing.at(0.25f);
  EXPECT_EQ(
      failing.log,
      (std::vector<std::string>{"failed:No fill: the offline ad network has no advertisement"}));
  EXPECT_EQ(failing.card.shown, 0);

  Network silent(OfflineAdNetwork::Answer::Silent, 0.25f);
  auto quiet = silent.request();
  silent.at(100);
  EXPECT_TRUE(silent.log.empty());
  EXPECT_FALSE(quiet->isLoaded());
}

TEST(OfflineAdNetwork, APendingLoadOutlivesWhoeverAskedForIt) {
  Network n(OfflineAdNetwork::Answer::Fill, 1);
  n.request().reset();  // the scene that asked is gone; its handlers still hear the answer
  n.at(2);
  EXPECT_EQ(n.log, (std::vector<std::string>{"loaded"}));
  EXPECT_EQ(n.network.requests(), 1);
}
