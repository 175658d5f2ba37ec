#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/components.h"
#include "app/driver.h"
#include "app/report.h"
#include "engine/world.h"
#include "harness.h"
#include "lessons/story_line.h"
#include "platform/format.h"
#include "shell/scene_management.h"
#include "shell/trivia_contents.h"

using nlohmann::json;

namespace {

// An ad network whose every answer the test gives. It keeps the interstitials it hands out, as
// an SDK keeps those it is loading.
class ScriptedAds final : public platform::AdNetwork {
 public:
  class Ad final : public platform::Interstitial {
   public:
    // Loading only leaves a record here. The ad stays unready until the test calls fill(), which
    // may be long after the scene that asked for it has gone.
    void load(const platform::AdRequest&) override { calls.push_back("load"); }
    bool isLoaded() const override { return ready; }
    void show() override { ++shows; }
    void onLoaded(platform::AdHandler h) override { subscribe("loaded", loaded, std::move(h)); }
    void onFailedToLoad(platform::AdHandler h) override {
      subscribe("failed", failed, std::move(h));
    }
    void onOpening(platform::AdHandler h) override { subscribe("opening", opening, std::move(h)); }
    void onClosed(platform::AdHandler h) override { subscribe("closed", closed, std::move(h)); }
    void onLeavingApplication(platform::AdHandler h) override {
      subscribe("leaving", leaving, std::move(h));
    }

    void fill() {
      // Set before the handler runs, so that a handler asking isLoaded() from inside the event
      // gets true.
      ready = true;
      loaded(this, {});
    }

    // Load requests and subscriptions share one list, so a test can check their order relative to
    // each other and not just that each took place.
    std::vector<std::string> calls;
    bool ready = false;
    int shows = 0;
    platform::AdHandler loaded, failed, opening, closed, leaving;

   private:
    // Each slot keeps a single handler: a second subscription replaces the first, though both
    // leave their name in calls.
    void subscribe(const char* name, platform::AdHandler& slot, platform::AdHandler handler) {
      calls.push_back(name);
      slot = std::move(handler);
    }
  };

  void initialize(const std::string& applicationId) override {
    initialized.push_back(applicationId);
  }
  std::shared_ptr<platform::Interstitial> createInterstitial(const std::string& unit) override {
    units.push_back(unit);
    // Ownership is shared with the caller, so a test's reference to an ad stays valid after the
    // component that requested it is destroyed. Entry n of ads belongs to entry n of units.
    ads.push_back(std::make_shared<Ad>());
    return ads.back();
  }

  std::vector<std::string> initialized;
  std::vector<std::string> units;
  std::vector<std::shared_ptr<Ad>> ads;
};

// The objects of a list that are prefab entries or objects of that name.
bool holds(const json& list, const std::string& key, const std::string& value) {
  // An entry without the key reads as an empty string, so prefab entries, which may have no name,
  // and named objects can stand in the same list.
  for (const json& o : list)
    if (o.value(key, "") == value) return true;
  return false;
}

// Gives the syringe scene the shell's prefabs as every lesson scene carries them: the top bar
// with the lesson's title over it, and the shared options and sound manager in place of the
// scene's own.
void addShellPrefabs(json& scene) {
  json& objects = scene["objects"];
  // A scene that already carries the top bar is left exactly as it is, so applying this twice
  // changes nothing.
  if (holds(objects, "prefab", "Top Bar")) return;
  // This refers into the first object, so taking the title out below also takes it out of the copy
  // of that object placed in the new list. The first object must therefore be the canvas.
  json& canvas = objects[0]["children"];
  json title;
  for (auto it = canvas.begin(); it != canvas.end(); ++it)
    if ((*it)["name"] == "Title") {
      title = *it;
      canvas.erase(it);
      // Erasing invalidates the iterator, so the loop has to end here. Only the first child called
      // Title is moved.
      break;
    }
  // List order matters: canvas, then bar, then title, so that the title comes after the bar it is
  // to lie over.
  json kept = json::array({objects[0], {{"prefab", "Top Bar"}}, title});
  // Starts at 1 because the canvas, object 0, is already in the new list.
  for (std::size_t i = 1; i < objects.size(); ++i) {
    std::string name = objects[i].value("name", "");
    if (name != "Options Panel" && name != "Sound Manager") kept.push_back(objects[i]);
  }
  kept.push_back({{"prefab", "Settings"}});
  // From here on the earlier reference to the canvas children no longer points into the scene and
  // must not be used.
  objects = kept;
  // Bindings into the scene's own sound manager have no object to point at any more.
  std::function<void(json&)> unbind = [&](json& o) {
    if (o.contains("button")) {
      json& calls = o["button"]["onClick"];
      // The iterator moves on only when nothing was removed, as erase already returns the element
      // after the removed one. Stepping in both cases would skip a binding that follows a removed
      // one.
      for (auto it = calls.begin(); it != calls.end();)
        it = (*it)["target"] == "Sound Manager" ? calls.erase(it) : it + 1;
    }
    if (o.contains("children"))
      for (json& child : o["children"]) unbind(child);
  };
  for (json& o : objects) unbind(o);
}

// The app in-process on a copy of its scenes, with the syringe lesson in its shell form and an ad
// network that the test drives. Output is kept from one run to the next, so that what happens
// between runs (an ad event) shows in the next run's lines.
class ShellApp {
 public:
  // The members are built in the order they are declared, not in the order of this list: ads comes
  // first because the world refers to it, the folder before the catalog that reads it, and the
  // output stream before the report that writes to it. Keep the declarations in that order.
  explicit ShellApp(const std::string& scene, unsigned seed = 1)
      : folder_(makeFolder()),
        resources_(std::filesystem::path(GASLAWS_TEST_DATA_DIR) / "assets"),
        catalog_(folder_ / "scenes", registry(), resources_),
        world_(registry(), catalog_, resources_, ads, seed),
        report_(world_, out_) {
    // The pending scene is static, so a name left by an earlier test in the same process would
    // otherwise decide where this app's loading scene leads.
    SceneManagement::scenename.clear();
    // A scene that fails to open marks the test as failed but does not stop it, since a
    // constructor cannot return out of the test body.
    if (auto error = world_.replaceScene(scene)) ADD_FAILURE() << *error;
  }
  ~ShellApp() { std::filesystem::remove_all(folder_); }

  // Feeds the script to the driver at 60 frames a second and turns each printed line into one JSON
  // value. Any "frames" or "wait" in the script advances the same world, so successive calls
  // continue where the last one stopped.
  std::vector<json> run(const std::string& script) {
    std::istringstream in(script);
    DriverHooks hooks{[] { return SceneManagement::scenename; }, {}};
    EXPECT_EQ(runDriver(world_, report_, in, 1.0f / 60, hooks), 0);
    std::vector<json> lines;
    // Parsing reads a copy of the text, so the report's own stream never reaches its end and stays
    // writable for the next run.
    std::istringstream printed(out_.str());
    for (std::string line; std::getline(printed, line);) lines.push_back(json::parse(line));
    // Drops the lines now being returned, so each one is reported by exactly one run.
    out_.str("");
    return lines;
  }

  // Adds a scene file of the test's own.
  void scene(const json& data) {
    // The name inside the data also becomes the file name, which lets "load" find the scene by it.
    // The temporary stream closes at the end of the statement, so the file is complete before any
    // later load.
    std::ofstream(folder_ / "scenes" / (data["name"].get<std::string>() + ".json")) << data.dump();
  }

  engine::World& world() { return world_; }
  const std::string& sceneName() { return world_.activeSceneName(); }
  // A missing object counts as not visible, whereas text() and component() need the object to
  // exist.
  bool visible(const std::string& name) {
    engine::Object* o = world_.lookup(name);
    return o && o->activeInHierarchy() && !o->destroyed();
  }
  std::string text(const std::string& name) { return world_.lookup(name)->textPart()->value; }
  // Live objects of that name, active or not.
  int count(const std::string& name) {
    int found = 0;
    world_.forEachObject([&](engine::Object& o) { found += o.name() == name && !o.destroyed(); });
    return found;
  }
  template <class T>
  T& component(const std::string& object, const std::string& type) {
    // The cast is unchecked: T has to be the class registered under the type string, and the
    // object must carry such a component.
    return *static_cast<T*>(world_.lookup(object)->component(type));
  }

  ScriptedAds ads;

 private:
  static std::filesystem::path makeFolder() {
    static int made = 0;
    // The process id keeps parallel test processes apart, and the counter keeps apart several apps
    // within one process.
    auto folder = std::filesystem::temp_directory_path() /
                  ("gaslaws-shell-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
    // Process ids are reused, so a folder left by a run that ended early could still be there and
    // would mix with the fresh copy.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::copy(std::filesystem::path(GASLAWS_SOURCE_DIR) / "scenes", folder / "scenes",
                          std::filesystem::copy_options::recursive);
    auto syringe = folder / "scenes" / "Syringe Selected.json";
    // The temporary input stream is closed by the end of this statement, before the same file is
    // opened for writing below.
    json scene = json::parse(std::ifstream(syringe));
    addShellPrefabs(scene);
    std::ofstream(syringe) << scene.dump();
    return folder;
  }
  static platform::Registry& registry() {
    // Built on first use and then shared by every app in the process, so the catalog and the world
    // both refer to one registry that outlives them.
    static platform::Registry registry = [] {
      platform::Registry r;
      registerComponents(r);
      return r;
    }();
    return registry;
  }

  std::filesystem::path folder_;
  engine::ResourceStore resources_;
  engine::SceneCatalog catalog_;
  engine::World world_;
  std::stringstream out_;
  Report report_;
};

std::vector<std::string> sceneEvents(const std::vector<json>& lines) {
  std::vector<std::string> names;
  for (const json& e : events(lines, "scene")) names.push_back(e["name"]);
  return names;
}

std::vector<std::string> cues(const std::vector<json>& lines) {
  std::vector<std::string> clips;
  for (const json& e : events(lines, "sound")) clips.push_back(e["clip"]);
  return clips;
}

std::vector<std::string> logs(const std::vector<json>& lines) {
  std::vector<std::string> texts;
  for (const json& e : events(lines, "log")) texts.push_back(e["text"]);
  return texts;
}

const std::string buttonCue = "Sounds/SFXUniversalButton";

// Held as a set, so the tips gathered over many visits can be compared with it whatever order they
// came in. Its eleven entries match the range 1 to 11 checked for the tip number.
const std::set<std::string> tipTable{
    "When we put Boyle's law, Charles' law and GayLussac's law together, we came up with the "
    "Combined Gas law.",
    "Gas Laws were developed at the end of the 18th century, when scientists began to realize the "
    "relationships between pressure, volume and temperature.",
    "Boyle's Law was discovered by Robert Boyle in 1662.",
    "Charles' Law is also known as Law of volumes.",
    "Charles' Law was discovered by Jacques Charles in 1787.",
    "Gay Lussacs' Law is also known as Amontons' Law or the pressure law.",
    "Gay Lussacs' Law was discovered by Joseph Louis Gay-Lussac in 1808.",
    "There are other Gas Laws like Avogadro's Law.",
    "Pressure is the amount of force applied at right angles to the surface of an object per unit "
    "area.",
    "Gas is one of the four fundamental states of matter.",
    "Temperature is a physical property of matter that quantitatively expresses hot and cold.",
};

// Runs frames one at a time until the scene changes; returns the clock time it took.
float secondsUntilSceneChanges(ShellApp& app) {
  // A copy is needed: sceneName() returns a reference, which would follow the change and make the
  // comparison below always equal.
  std::string from = app.sceneName();
  float start = app.world().time();
  // Gives up after 600 frames, which is 10 seconds, so a scene that never changes ends in a failed
  // check by the caller and not in an endless loop. The lines printed by these frames are
  // discarded.
  for (int frame = 0; frame < 600 && app.sceneName() == from; ++frame) app.run("frames 1");
  return app.world().time() - start;
}

}  // namespace

TEST(ShellNavigation, WalkFromTheMenuThroughEachLawToTheSyringeLessonAndBack) {
  ShellApp app("Main Menu");
  app.run("frames 2");

  auto lines = app.run("tap \"Start Button\"\nframes 1");  // the load comes at the frame's end
  EXPECT_EQ(cues(lines), std::vector<std::string>{buttonCue});
  EXPECT_EQ(sceneEvents(lines), std::vector<std::string>{"Loading Scene"});
  app.run("frames 1");
  EXPECT_TRUE(tipTable.contains(app.text("Random Tips"))) << app.text("Random Tips");
  app.run("wait 2");
  float fill = app.world().lookup("Progress Fill")->imagePart()->fill;
  EXPECT_GT(fill, 0.45f);
  EXPECT_LT(fill, 0.55f);
  EXPECT_FALSE(app.world().lookup("Settings Button")->buttonPart()->interactable());
  EXPECT_GE(secondsUntilSceneChanges(app), 2.0f);
  EXPECT_EQ(app.sceneName(), "Select Scientist");
  EXPECT_FALSE(app.world().lookup("Settings Button")->buttonPart()->interactable());
  app.run("frames 1");
  EXPECT_TRUE(app.world().lookup("Settings Button")->buttonPart()->interactable());

  const std::vector<std::pair<std::string, std::string>> laws{
      {"Boyles Button", "Boyles Experiments"},
      {"Charles Button", "Charles Experiments"},
      {"Gay-Lussacs Button", "Gay-Lussacs Experiments"},
      {"Boyles Button", "Boyles Experiments"}};
  for (const auto& [card, group] : laws) {
    lines = app.run("tap \"" + card + "\"\nframes 1");
    EXPECT_TRUE(events(lines, "ignored").empty()) << card;
    EXPECT_TRUE(cues(lines).empty()) << "the law buttons play no cue";
    for (const auto& [_, other] : laws) EXPECT_EQ(app.visible(other), other == group) << card;
  }

  lines = app.run("tap \"Syringe Button\"\nframes 1");  // the load comes at the frame's end
  EXPECT_EQ(cues(lines), std::vector<std::string>{buttonCue});
  EXPECT_EQ(sceneEvents(lines), std::vector<std::string>{"Loading Scene"});
  EXPECT_EQ(SceneManagement::scenename, "Syringe Selected");
  float waited = secondsUntilSceneChanges(app);
  EXPECT_GE(waited, 4.0f);
  EXPECT_LT(waited, 4.1f);
  EXPECT_EQ(app.sceneName(), "Syringe Selected");

  // The lesson runs on; repeating it brings it back from its own scene start.
  app.run("frames 400\ntap \"Next Button\"\nframes 200");
  EXPECT_EQ(app.component<StoryLine>("Lesson", "SyringeStoryLine").dialoguepage, 2);
  // Past its first page the lesson asks first; Yes repeats it.
  lines = app.run("tap \"Repeat Button\"\nframes 1\ntap \"Leave Yes\"\nframes 1");
  EXPECT_EQ(cues(lines), (std::vector<std::string>{buttonCue, buttonCue}));
  EXPECT_EQ(sceneEvents(lines), std::vector<std::string>{"Loading Scene"});
  EXPECT_EQ(SceneManagement::scenename, "Syringe Selected");
  secondsUntilSceneChanges(app);
  ASSERT_EQ(app.sceneName(), "Syringe Selected");
  app.run("frames 1");
  EXPECT_EQ(app.component<StoryLine>("Lesson", "SyringeStoryLine").dialoguepage, 1);
  EXPECT_EQ(platform::decodeUtf8(app.text("Text")).size(), 1u);

  lines = app.run("frames 2\ntap \"Main Menu Button\"\nframes 1");
  EXPECT_EQ(cues(lines), std::vector<std::string>{buttonCue});
  EXPECT_EQ(sceneEvents(lines), std::vector<std::string>{"Loading Scene"});
  secondsUntilSceneChanges(app);
  EXPECT_EQ(app.sceneName(), "Main Menu");

  // After every load: one options object and one sound manager, whose music plays on.
  app.run("frames 1");
  EXPECT_EQ(app.count("Settings"), 1);
  EXPECT_EQ(app.count("Sound Manager"), 1);
  EXPECT_EQ(app.count("BGM"), 1);
  EXPECT_TRUE(app.world().lookup("BGM")->audioPart()->playing);
}

TEST(ShellNavigation, TheLoadingSceneReadsThePendingSceneWhenItsWaitEnds) {
  ShellApp app("Main Menu");
  app.run("frames 2\ntap \"Start Button\"\nwait 2");
  // Replaces the name set by the start button two seconds into the wait. Had the loading scene
  // read the name on arrival, it would go to Select Scientist instead.
  SceneManagement::scenename = "Syringe Selected";  // as a navigation during the wait would
  secondsUntilSceneChanges(app);
  EXPECT_EQ(app.sceneName(), "Syringe Selected");

  // Coming back without a navigation in between opens the same scene again.
  app.run("load \"Loading Scene\"");
  secondsUntilSceneChanges(app);
  EXPECT_EQ(app.sceneName(), "Syringe Selected");
}

TEST(ShellNavigation, APendingSceneThatCannotFollowTheLoadingSceneOpensTheMainMenu) {
  // Besides an empty and an unknown name, these cover a name differing only in case, the loading
  // scene itself, which would lead back to itself, and a name containing a path.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"", "No scene is pending; opening \"Main Menu\""},
      {"Nowhere",
       "The pending scene \"Nowhere\" is no scene to open after loading; opening "
       "\"Main Menu\""},
      {"main menu",
       "The pending scene \"main menu\" is no scene to open after loading; opening "
       "\"Main Menu\""},
      {"Loading Scene",
       "The pending scene \"Loading Scene\" is no scene to open after loading; "
       "opening \"Main Menu\""},
      {"../Main Menu",
       "The pending scene \"../Main Menu\" is no scene to open after loading; "
       "opening \"Main Menu\""}};
  for (const auto& [pending, line] : cases) {
    ShellApp app("Loading Scene");
    // Has to follow the construction of the app, which clears the name.
    SceneManagement::scenename = pending;
    auto lines = app.run("wait 4.2");
    EXPECT_EQ(app.sceneName(), "Main Menu") << pending;
    EXPECT_EQ(logs(lines), std::vector<std::string>{line}) << pending;
    EXPECT_EQ(SceneManagement::scenename, pending) << "the pending scene is never changed";
  }
}

TEST(ShellNavigation, NavigationOperationsSetThePendingSceneAndPlayTheButtonCue) {
  ShellApp app("Main Menu");
  const std::vector<std::pair<std::string, std::string>> operations{
      {"SelectScientist", "Select Scientist"},
      {"MainMenu", "Main Menu"},
      {"SyringeSelected", "Syringe Selected"},
      {"SprayPaintSelected", "Spray Paint Selected"},
      {"BallSelected", "Ball Selected"},
      {"AirBalloonSelected", "Air Balloon Selected"},
      {"PressureCookerSelected", "Pressure Cooker Selected"},
      {"RepeatLesson", "Navigation Board"}};
  json board{
      {"name", "Navigation Board"},
      {"objects", {{{"name", "Scene Manager"}, {"components", {{{"type", "SceneManagement"}}}}}}}};
  auto control = [&](const std::string& name, json call) {
    call["target"] = "Scene Manager";
    board["objects"].push_back({{"name", name}, {"button", {{"onClick", {call}}}}});
  };
  for (const auto& [operation, _] : operations)
    control(operation, {{"call", "SceneManagement." + operation}});
  control("Load", {{"call", "SceneManagement.SceneLoad"}, {"argument", "Select Scientist"}});
  control("Rate", {{"call", "SceneManagement.RateUs"}});
  control("Quit", {{"call", "SceneManagement.Quit"}});
  board["objects"].push_back({{"prefab", "Settings"}});
  app.scene(board);
  app.world().setSurroundings({.opensStore = true});  // a device with a store: a phone
  app.run("load \"Navigation Board\"\nframes 1");

  for (const auto& [operation, pending] : operations) {
    auto lines = app.run("tap \"" + operation + "\"");
    EXPECT_EQ(SceneManagement::scenename, pending) << operation;
    EXPECT_EQ(cues(lines), std::vector<std::string>{buttonCue}) << operation;
    EXPECT_TRUE(sceneEvents(lines).empty()) << operation << " loads no scene";
  }

  // The last of two presses decides.
  app.run("tap \"BallSelected\"\ntap \"SyringeSelected\"");
  EXPECT_EQ(SceneManagement::scenename, "Syringe Selected");

  // The store link follows the cue; the link goes to the platform whole.
  auto lines = app.run("tap \"Rate\"");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].value("clip", ""), buttonCue);
  EXPECT_EQ(lines[1].value("event", ""), "open-url");
  std::string url = lines[1].value("url", "");
  EXPECT_TRUE(url.starts_with("market://details?id=") && url.size() > 20) << url;

  lines = app.run("tap \"Load\"\nframes 1");
  EXPECT_TRUE(cues(lines).empty());
  EXPECT_EQ(sceneEvents(lines), std::vector<std::string>{"Select Scientist"});
  EXPECT_EQ(SceneManagement::scenename, "Syringe Selected");

  app.run("load \"Navigation Board\"\nframes 1");
  lines = app.run("tap \"Quit\"");
  EXPECT_TRUE(cues(lines).empty());
  EXPECT_EQ(events(lines, "quit").size(), 1u);
}

TEST(ShellNavigation, EveryVisitOfTheLoadingSceneRequestsOneAdvertisement) {
  ShellApp app("Main Menu");
  app.run("frames 1\nload \"Select Scientist\"\nframes 1");
  // Scene managers initialise the network at every scene start, requesting nothing elsewhere.
  EXPECT_EQ(app.ads.initialized.size(), 2u);
  EXPECT_TRUE(app.ads.units.empty());
  const std::string appId =
      app.component<SceneManagement>("Scene Manager", "SceneManagement").app_id;
  EXPECT_FALSE(appId.empty());

  for (int visit = 1; visit <= 3; ++visit) {
    SceneManagement::scenename = "Select Scientist";
    app.run("load \"Loading Scene\"\nframes 1");
    ASSERT_EQ(app.ads.ads.size(), static_cast<std::size_t>(visit));
  }
  auto& manager = app.component<SceneManagement>("Scene Manager", "SceneManagement");
  EXPECT_EQ(app.ads.units, std::vector<std::string>(3, manager.interstitialAd_id));
  EXPECT_EQ(app.ads.initialized, std::vector<std::string>(5, appId));
  // The load is asked for before the handlers are subscribed, in their order.
  EXPECT_EQ(app.ads.ads.back()->calls,
            (std::vector<std::string>{"load", "loaded", "failed", "opening", "closed", "leaving"}));
}

TEST(ShellNavigation, AdvertisementEventsShowTheAdOrWriteTheirLogLines) {
  ShellApp app("Loading Scene");
  SceneManagement::scenename = "Select Scientist";
  app.run("frames 1");
  // The first frame has already requested this ad. The reference stays good through later scene
  // changes because the network keeps the ad.
  ScriptedAds::Ad& ad = *app.ads.ads.at(0);

  app.run("wait 1");
  ad.fill();
  EXPECT_EQ(ad.shows, 1) << "shown as soon as it has loaded";
  // These events are raised between two runs, so their log lines come out with the next one.
  ad.opening(&ad, {});
  ad.closed(&ad, {});
  ad.leaving(&ad, {});
  auto lines = app.run("frames 1");
  EXPECT_EQ(logs(lines), (std::vector<std::string>{"HandleAdOpened event received",
                                                   "HandleAdClosed event received",
                                                   "HandleAdLeavingApplication event received"}));
  // The scene flow waits for no advertisement.
  secondsUntilSceneChanges(app);
  EXPECT_EQ(app.sceneName(), "Select Scientist");
  // The clock counts from the start of the app, so the second spent before the ad filled is part
  // of the four and the ad added nothing to the wait.
  EXPECT_NEAR(app.world().time(), 4, 0.05);

  SceneManagement::scenename = "Main Menu";
  app.run("load \"Loading Scene\"\nframes 1");
  ScriptedAds::Ad& failing = *app.ads.ads.at(1);
  failing.failed(&failing, {"No fill"});
  lines = app.run("wait 4.1");
  EXPECT_EQ(logs(lines),
            std::vector<std::string>{"HandleOnAdFailedToLoad event received with message:No fill"});
  EXPECT_EQ(app.sceneName(), "Main Menu");
  EXPECT_EQ(failing.shows, 0);
}

TEST(ShellNavigation, AnAdvertisementThatLoadsAfterTheLoadingSceneIsShownOverTheNextScene) {
  ShellApp app("Loading Scene");
  SceneManagement::scenename = "Select Scientist";
  // Runs past the four-second wait without filling the ad, so that it is still loading when its
  // scene is replaced.
  app.run("wait 4.2");
  ASSERT_EQ(app.sceneName(), "Select Scientist");
  // The scene manager that asked for it is gone with its scene; its handlers are not.
  ScriptedAds::Ad& ad = *app.ads.ads.at(0);
  ad.fill();
  EXPECT_EQ(ad.shows, 1);
  ad.closed(&ad, {});
  EXPECT_EQ(logs(app.run("frames 1")), std::vector<std::string>{"HandleAdClosed event received"});
}

TEST(ShellNavigation, OverManyVisitsTheLoadingSceneShowsEveryTip) {
  // A fixed seed makes the sequence of tips the same in every run.
  ShellApp app("Loading Scene", 7);
  std::set<std::string> shown;
  std::string previous;
  bool repeated = false;
  // With eleven equally likely tips, the chance that 200 draws miss a given one is (10/11)^200,
  // about 5 in a billion.
  for (int visit = 0; visit < 200; ++visit) {
    app.run("load \"Loading Scene\"\nframes 1");
    std::string tip = app.text("Random Tips");
    ASSERT_TRUE(tipTable.contains(tip)) << tip;
    auto& trivia = app.component<TriviaContents>("Scene Manager", "TriviaContents");
    ASSERT_GE(trivia.random, 1);
    ASSERT_LE(trivia.random, 11);
    // The number counts from 1 and the table from 0, so 1 selects entry 0 and 11 selects entry 10.
    EXPECT_EQ(*trivia.Contents[trivia.random - 1], tip);
    repeated = repeated || tip == previous;
    previous = tip;
    shown.insert(tip);
  }
  // Equality works both ways: no tip is missing and none comes from outside the table.
  EXPECT_EQ(shown, tipTable);
  EXPECT_TRUE(repeated) << "a tip may come twice in a row";
}

// The options button is unusable on the loading scene from the moment it can be seen: between
// the load and the loading scene's first frame nothing can be tapped, and after it the button is
// locked; so the options panel never opens there to make a second request.
TEST(ShellNavigation, TheOptionsButtonCannotBeReachedOnTheLoadingScene) {
  ShellApp app("Main Menu");
  app.run("frames 2\ntap \"Start Button\"\nframes 1");
  ASSERT_EQ(app.sceneName(), "Loading Scene");
  // The script has no frame in it, so the tap arrives after the load but before the loading
  // scene's first frame.
  auto lines = app.run("tap \"Settings Button\"");
  ASSERT_EQ(events(lines, "ignored").size(), 1u);
  EXPECT_EQ(events(lines, "ignored")[0]["reason"], "the scene has not been shown yet");
  lines = app.run("frames 1\ntap \"Settings Button\"");
  ASSERT_EQ(events(lines, "ignored").size(), 1u);
  // One frame later the refusal has a different reason: the scene now accepts taps, and it is the
  // button's own lock that stops this one.
  EXPECT_EQ(events(lines, "ignored")[0]["reason"], "not interactable");
}

// Neither the window nor the browser has a store, and the browser no way to quit: the main menu
// leaves those buttons out, and About takes the middle of the row it shared with Rate Us. The
// desktop (the default) keeps Quit; a device with a store keeps all four.
TEST(ShellSurroundings, TheMainMenuLeavesOutWhatTheDeviceDoesNotOffer) {
  struct Case {
    platform::Surroundings around;
    bool rate, quit;
    float aboutX;
  };
  const Case cases[] = {{{}, false, true, 0},
                        {{.opensStore = true}, true, true, -280},
                        {{.canQuit = false, .opensStore = false}, false, false, 0},
                        {{.canQuit = true, .opensStore = false}, false, true, 0},
                        {{.canQuit = false, .opensStore = true}, true, false, -280}};
  for (const Case& c : cases) {
    ShellApp app("Main Menu");
    app.world().setSurroundings(c.around);
    app.run("frames 1");
    EXPECT_EQ(app.visible("Rate Button"), c.rate);
    EXPECT_EQ(app.visible("Quit Button"), c.quit);
    EXPECT_EQ(app.world().lookup("About Button")->localPosition().x, c.aboutX);
    // What stays can still be used.
    auto lines = app.run("tap \"About Button\"\nframes 20");
    EXPECT_TRUE(events(lines, "ignored").empty()) << lines.front().dump();
    EXPECT_TRUE(app.visible("About Panel"));
  }
}

// A scene that still binds Quit or Rate Us where they mean nothing: Quit goes home, Rate Us
// opens nothing.
TEST(ShellSurroundings, QuitGoesHomeAndRateUsOpensNothingWhereTheDeviceHasNeither) {
  ShellApp app("Main Menu");
  json board{
      {"name", "Navigation Board"},
      {"objects", {{{"name", "Scene Manager"}, {"components", {{{"type", "SceneManagement"}}}}}}}};
  for (const char* operation : {"RateUs", "Quit"})
    board["objects"].push_back({{"name", operation},
                                {"button",
                                 {{"onClick",
                                   {{{"target", "Scene Manager"},
                                     {"call", std::string("SceneManagement.") + operation}}}}}}});
  board["objects"].push_back({{"prefab", "Settings"}});
  app.scene(board);
  app.world().setSurroundings({.canQuit = false, .opensStore = false});
  app.run("load \"Navigation Board\"\nframes 1");

  auto lines = app.run("tap \"RateUs\"\nframes 1");
  EXPECT_TRUE(events(lines, "open-url").empty());
  EXPECT_TRUE(cues(lines).empty());

  lines = app.run("tap \"Quit\"\nframes 1");
  EXPECT_TRUE(events(lines, "quit").empty());
  EXPECT_FALSE(app.world().quitRequested());
  EXPECT_EQ(cues(lines), std::vector<std::string>{buttonCue});
  EXPECT_EQ(sceneEvents(lines), std::vector<std::string>{"Main Menu"});
}

// With less motion asked for, the shell's backdrops stand still and its fades are gone before
// the first frame shows; without, the backdrop scrolls and the fade shows for half a second.
TEST(ShellSurroundings, LessMotionStillsTheBackdropsAndCutsTheFades) {
  for (const char* scene : {"Main Menu", "Select Scientist", "Loading Scene"}) {
    for (bool reduced : {false, true}) {
      ShellApp app(scene);
      app.world().setSurroundings({.reducedMotion = reduced});
      float start = app.world().lookup("Backdrop")->localPosition().x;
      app.run("frames 1");
      EXPECT_EQ(app.visible("Fade"), !reduced) << scene;
      app.run("frames 120");
      float moved = start - app.world().lookup("Backdrop")->localPosition().x;
      if (reduced) {
        EXPECT_EQ(moved, 0) << scene;
      } else {
        EXPECT_GT(moved, 50) << scene;  // 30 a second, two seconds
      }
      EXPECT_FALSE(app.visible("Fade")) << scene;
    }
  }
}

// Asked for in the middle of a scroll, the backdrop goes back to where the scene placed it.
TEST(ShellSurroundings, ABackdropStopsWhereTheSceneHasItOnceLessMotionIsAskedFor) {
  ShellApp app("Main Menu");
  float start = app.world().lookup("Backdrop")->localPosition().x;
  app.run("frames 90");
  EXPECT_NE(app.world().lookup("Backdrop")->localPosition().x, start);
  app.world().setSurroundings({.reducedMotion = true});
  app.run("frames 1");
  EXPECT_EQ(app.world().lookup("Backdrop")->localPosition().x, start);
}
