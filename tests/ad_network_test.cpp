#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "ads/ad_card.h"
#include "ads/offline_ad_network.h"
#include "engine/world.h"

namespace {

struct Card : OfflineAdNetwork::Presenter {
  int shown = 0;
  bool fails = false;  // as when the card's prefab cannot be built
  bool present() override {
    if (fails) return false;
    ++shown;
    return true;
  }
  void dismiss() override { --shown; }
};

// A network on a clock the test moves, with a log of the events that reach the main thread.
struct Network {
  explicit Network(OfflineAdNetwork::Answer answer, float delay = 1,
                   OfflineAdNetwork::Threading threading = OfflineAdNetwork::defaultThreading)
      : network(
            answer, delay, [this] { return clock; }, card, threading) {}

  // An interstitial asked to load, whose events go into the log after `label`.
  std::shared_ptr<platform::Interstitial> request(const std::string& label = "") {
    auto ad = network.createInterstitial("unit");
    ad->load(platform::AdRequest{});
    std::thread::id main = std::this_thread::get_id();
    auto note = [this, main, label](const char* name) {
      return [this, main, label, name](const void*, const platform::AdEventArgs& args) {
        EXPECT_EQ(std::this_thread::get_id(), main);
        log.push_back(label + name + args.message);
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

// Nothing may cover the scene that cannot be closed: the ad opens and closes at once, and the
// app goes on as after any ad.
TEST(OfflineAdNetwork, AnAdWhoseCardCannotBeShownIsClosedAtOnce) {
  Network n(OfflineAdNetwork::Answer::Fill, 1);
  n.card.fails = true;
  auto ad = n.request();
  n.at(1.0f);
  ad->show();
  EXPECT_FALSE(n.network.showing());
  n.at(1.1f);
  EXPECT_EQ(n.log, (std::vector<std::string>{"loaded", "opening", "closed"}));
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

namespace {

// What reaches the main thread, frame by frame, over a run of loads, shows, clicks and closes,
// some of them made inside the handlers as the interstitial component makes them.
std::vector<std::string> transcript(OfflineAdNetwork::Answer answer,
                                    OfflineAdNetwork::Threading threading) {
  Network n(answer, 0.5f, threading);
  std::shared_ptr<platform::Interstitial> a = n.request("a ");
  std::shared_ptr<platform::Interstitial> b = n.request("b ");
  std::shared_ptr<platform::Interstitial> c;
  std::weak_ptr<platform::Interstitial> weakA = a;
  a->onLoaded([weakA](const void*, const platform::AdEventArgs&) { weakA.lock()->show(); });
  auto requestC = [&n, &c](const void*, const platform::AdEventArgs&) { c = n.request("c "); };
  a->onClosed(requestC);
  a->onFailedToLoad(requestC);
  auto note = [&n](std::optional<std::string> why) { n.log.push_back(why.value_or("acted")); };
  for (int frame = 1; frame <= 24; ++frame) {
    n.at(static_cast<float>(frame) * 0.1f);
    if (frame == 7) note(n.network.click());
    if (frame == 8) {
      note(n.network.close());
      b->show();
      b->show();  // shown once
    }
    if (frame == 10) note(n.network.close());
    if (frame == 16 && c) c->show();
    if (frame == 17) note(n.network.click());
    if (frame == 18) note(n.network.close());
    n.log.push_back("frame " + std::to_string(frame) + " card " + std::to_string(n.card.shown));
  }
  return n.log;
}

}  // namespace

TEST(OfflineAdNetwork, WithoutAThreadTheSameEventsArriveInTheSameOrderOnTheSameFrames) {
  using Answer = OfflineAdNetwork::Answer;
  using Threading = OfflineAdNetwork::Threading;
  for (Answer answer : {Answer::Fill, Answer::Fail, Answer::Silent}) {
    std::vector<std::string> threaded = transcript(answer, Threading::OwnThread);
    EXPECT_EQ(transcript(answer, Threading::MainThread), threaded) << static_cast<int>(answer);
    if (answer == Answer::Fill) {
      // The run reaches every event of every ad, so the comparison covers them all.
      for (const char* line :
           {"a loaded", "a opening", "a leaving", "a closed", "b loaded", "b opening", "b closed",
            "c loaded", "c opening", "c leaving", "c closed"})
        EXPECT_NE(std::find(threaded.begin(), threaded.end(), line), threaded.end()) << line;
    }
  }
}

namespace {

// A network other than the offline one that shows its interstitial as a card all the same.
class CardNetwork final : public platform::AdNetwork {
 public:
  std::vector<std::string> pressed;
  void initialize(const std::string&) override {}
  std::shared_ptr<platform::Interstitial> createInterstitial(const std::string&) override {
    return nullptr;
  }
  std::optional<std::string> close() override {
    pressed.push_back("close");
    return std::nullopt;
  }
  std::optional<std::string> click() override {
    pressed.push_back("click");
    return std::nullopt;
  }
};

}  // namespace

// The card's controls go to whichever network the world has, through the ad interface alone.
TEST(AdCard, ItsControlsReachTheWorldsNetworkWhateverItIs) {
  platform::Registry registry;
  engine::ResourceStore resources("no-assets");
  engine::SceneCatalog catalog("no-scenes", registry, resources);
  CardNetwork network;
  engine::World world(registry, catalog, resources, network, 1);
  engine::Object object(world, world.nextObjectId(), "Advertisement");
  AdCard card;
  card.attach(object, world);
  card.Click();
  card.Close();
  EXPECT_EQ(network.pressed, (std::vector<std::string>{"click", "close"}));
}
