#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/layout.h"
#include "engine/pointer.h"
#include "engine_fixture.h"
#include "harness.h"
#include "shell/dont_destroy.h"
#include "shell/panel.h"
#include "shell/parallax_scroll.h"
#include "shell/scene_management.h"
#include "shell/settings.h"
#include "sound/sound_management.h"

namespace {

// Counts the one-shot cues of a world, whenever they are played.
class CueCounter final : public engine::Observer {
 public:
  explicit CueCounter(engine::World& world) : world_(world) { world_.addObserver(*this); }
  ~CueCounter() override { world_.removeObserver(*this); }
  void oneShot(const engine::AudioPart&, const platform::Clip& clip, float) override {
    clips.push_back(clip.path);
  }
  void quit() override { ++quits; }
  std::vector<std::string> clips;
  int quits = 0;

 private:
  engine::World& world_;
};

const std::string panelCue = "Sounds/SFXPanelOpen";

// Runs frames one at a time until the object is hidden; returns the clock of the frame that hid
// it (the frame on which the timed task resumed).
float clockWhenHidden(AppHarness& app, const std::string& name) {
  for (int frame = 0; frame < 120; ++frame) {
    float clock = app.world().time();
    app.run("frames 1");
    if (!app.visible(name)) return clock;
  }
  ADD_FAILURE() << name << " stays";
  return 0;
}

}  // namespace

TEST(ShellPanels, TheAboutPanelFloatsDownAndGoesTwoTenthsOfASecondAfterClosing) {
  AppHarness app("Main Menu");
  app.run("frames 2");
  auto lines = app.run("tap \"About Button\"");
  EXPECT_EQ(events(lines, "sound").at(0)["clip"], panelCue);
  EXPECT_TRUE(app.visible("About Panel"));

  app.run("frames 30");
  float closed = app.world().time();
  lines = app.run("tap \"About Close\"");
  EXPECT_EQ(events(lines, "sound").size(), 1u) << "the cue sounds as the panel starts to go";
  EXPECT_EQ(app.object("About Panel").animatorPart()->state(), "About - Float Down");
  float hidden = clockWhenHidden(app, "About Panel");
  EXPECT_GE(hidden, closed + 0.2f);
  EXPECT_LT(hidden - 1.0f / 60, closed + 0.2f);
}

TEST(ShellPanels, AClosedPanelGoesSevenHundredthsOfASecondAfterTheFirstClose) {
  AppHarness app("Main Menu", 1, "silent");
  CueCounter cues(app.world());
  Panel& panel = *static_cast<Panel*>(app.object("Settings").component("Panel"));
  app.run("frames 2\ntap \"Settings Button\"\nframes 30");
  EXPECT_TRUE(app.visible("Options Panel"));

  // Closing twice starts two hides; the first one ends it.
  float closed = app.world().time();
  app.run("tap \"Options Close\"\ntap \"Options Close\"");
  EXPECT_EQ(app.object("Options Container").animatorPart()->state(), "Container - Hide");
  EXPECT_EQ(app.object("Options Dim").animatorPart()->state(), "Background - Lighten");
  float hidden = clockWhenHidden(app, "Options Panel");
  EXPECT_GE(hidden, closed + 0.07f);
  EXPECT_LT(hidden - 1.0f / 60, closed + 0.07f);

  // Opening again while the hide runs does not cancel it.
  app.run("frames 10\ntap \"Settings Button\"\nframes 30");
  closed = app.world().time();
  panel.Close_Panel();
  app.run("frames 1");
  panel.Open_Panel();
  EXPECT_GE(clockWhenHidden(app, "Options Panel"), closed + 0.07f);
  EXPECT_EQ(cues.clips, std::vector<std::string>(6, panelCue));

  // Shown again, the panel eases back in from its hidden look.
  app.run("tap \"Settings Button\"\nframes 30");
  EXPECT_EQ(app.object("Options Container").animatorPart()->state(), "Container - Show");
  EXPECT_EQ(app.object("Options Dim").animatorPart()->state(), "Background - Darken");
}

TEST(ShellPanels, TheOptionsPanelTakesItsVariantWhenItIsOpened) {
  struct Case {
    const char* scene;
    const char* sprite;
    bool full;
    bool half;
  };
  const Case cases[] = {{"Main Menu", "Panels/Options - None", false, false},
                        {"Select Scientist", "Panels/Options - Half", false, true},
                        {"Loading Scene", "Panels/Options - Full", true, false}};
  for (const Case& c : cases) {
    AppHarness app(c.scene, 1, "silent");
    app.run("frames 1");
    static_cast<Settings*>(app.object("Settings").component("Settings"))->Open_Settings();
    EXPECT_EQ(app.object("Options Background").imagePart()->picture->path, c.sprite) << c.scene;
    EXPECT_EQ(app.object("Options Full Controls").activeSelf(), c.full) << c.scene;
    EXPECT_EQ(app.object("Options Half Controls").activeSelf(), c.half) << c.scene;
  }

  // A panel that lives on into another scene keeps its variant until it is opened there.
  AppHarness app("Select Scientist", 1, "silent");
  app.run("frames 2\ntap \"Settings Button\"\nframes 30\ntap \"Options Back To Menu\"\nwait 4.2");
  ASSERT_EQ(app.world().activeSceneName(), "Main Menu");
  EXPECT_FALSE(app.visible("Options Panel"));
  EXPECT_EQ(app.object("Options Background").imagePart()->picture->path, "Panels/Options - Half");
  app.run("tap \"Settings Button\"\nframes 1");
  EXPECT_EQ(app.object("Options Background").imagePart()->picture->path, "Panels/Options - None");
  EXPECT_FALSE(app.object("Options Half Controls").activeSelf());
}

TEST(ShellPanels, TheChosenScientistsCardIsFramedUntilAnotherIsChosen) {
  AppHarness app("Select Scientist", 1, "silent");
  const std::vector<std::pair<std::string, std::string>> cards{
      {"Boyles Button", "Boyles Chosen Mark"},
      {"Charles Button", "Charles Chosen Mark"},
      {"Gay-Lussacs Button", "Gay-Lussacs Chosen Mark"}};
  app.run("frames 2");
  for (const auto& [_, mark] : cards) EXPECT_FALSE(app.visible(mark)) << "before any choice";

  for (const char* chosen : {"Charles Button", "Boyles Button", "Gay-Lussacs Button"}) {
    auto lines = app.run(std::string("tap \"") + chosen + "\"\nframes 1");
    EXPECT_TRUE(events(lines, "ignored").empty()) << chosen << ": the frame leaves it tappable";
    for (const auto& [card, mark] : cards) {
      ASSERT_EQ(app.visible(mark), card == chosen) << mark << " after " << chosen;
      if (card != chosen) continue;
      engine::Rect frame = engine::rectOf(app.object(mark));
      engine::Rect inside = engine::rectOf(app.object(card));
      EXPECT_LT(frame.left, inside.left);
      EXPECT_GT(frame.right, inside.right);
      EXPECT_LT(frame.bottom, inside.bottom);
      EXPECT_GT(frame.top, inside.top);
      // The chosen card is covered by its frame: chosen already, it hands the keyboard's focus
      // to its experiments.
      EXPECT_EQ(app.world().reachable(app.object(card)), "covered by " + mark);
    }
  }
}

namespace {

void tapAt(AppHarness& app, platform::Vector2 point) {
  engine::Pointer pointer(app.world());
  pointer.press(point);
  pointer.release(point);
}

}  // namespace

// A tap on the dim beside the panel closes it as its close button does and reaches nothing
// below; a tap on the panel itself keeps it; Escape closes it. Each point lies on a control
// under the dim, outside the panel.
TEST(ShellPanels, TheOptionsPanelClosesByEscapeOrATapBesideItInEveryScene) {
  struct Case {
    const char* scene;
    platform::Vector2 beside;
  };
  const Case cases[] = {
      {"Main Menu", {-460, -236}},  // the about button's left end
      {"Select Scientist", {-880, 480}},     {"Syringe Selected", {-880, 480}},
      {"Spray Paint Selected", {-880, 480}}, {"Ball Selected", {-880, 480}},
      {"Air Balloon Selected", {-880, 480}}, {"Pressure Cooker Selected", {-880, 480}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    AppHarness app(c.scene, 1, "silent");
    CueCounter cues(app.world());
    auto open = [&] {
      app.run("frames 2\ntap \"Settings Button\"\nframes 30");
      ASSERT_TRUE(app.visible("Options Panel"));
      cues.clips.clear();
    };

    open();
    tapAt(app, {-340, -400});
    app.run("wait 0.1");
    EXPECT_TRUE(app.visible("Options Panel")) << "a tap on the panel keeps it";
    EXPECT_TRUE(cues.clips.empty());

    tapAt(app, c.beside);
    app.run("wait 0.1");
    EXPECT_FALSE(app.visible("Options Panel"));
    EXPECT_EQ(cues.clips, std::vector<std::string>{panelCue});
    EXPECT_EQ(app.world().activeSceneName(), c.scene);
    EXPECT_EQ(cues.quits, 0);
    if (c.scene == std::string("Main Menu")) {
      EXPECT_FALSE(app.visible("About Panel")) << "the about button lies under the dim";
    }

    open();
    app.run("key Escape\nwait 0.1");
    EXPECT_FALSE(app.visible("Options Panel"));
    EXPECT_EQ(cues.clips, std::vector<std::string>{panelCue});
  }
}

TEST(ShellPanels, TheAboutPanelClosesByEscapeOrATapBesideItAndNeverUnderTheOptions) {
  AppHarness app("Main Menu", 1, "silent");
  CueCounter cues(app.world());
  auto open = [&] {
    app.run("frames 2\ntap \"About Button\"\nframes 30");
    ASSERT_TRUE(app.visible("About Panel"));
    cues.clips.clear();
  };

  open();
  tapAt(app, {-540, -340});
  app.run("wait 0.3");
  EXPECT_TRUE(app.visible("About Panel")) << "a tap on the card keeps it";
  EXPECT_TRUE(cues.clips.empty());
  tapAt(app, {0, -430});  // the quit button's lower edge, below the card
  app.run("wait 0.3");
  EXPECT_FALSE(app.visible("About Panel"));
  EXPECT_EQ(cues.clips, std::vector<std::string>{panelCue});
  EXPECT_EQ(cues.quits, 0);

  open();
  app.run("key Escape\nwait 0.3");
  EXPECT_FALSE(app.visible("About Panel"));
  EXPECT_EQ(cues.clips, std::vector<std::string>{panelCue});

  // The options button stands above the about panel's dim: a tap on it opens the options in
  // place of the about panel (the keys stay inside the panel), and the options' dim then covers
  // the about button.
  for (int round = 0; round < 2; ++round) {
    open();
    app.run("tap \"Settings Button\"\nframes 1");
    EXPECT_TRUE(app.visible("Options Panel"));
    EXPECT_FALSE(app.visible("About Panel"));
    auto lines = app.run("tap \"About Button\"\nframes 30");
    EXPECT_EQ(events(lines, "ignored").size(), 1u);
    EXPECT_FALSE(app.visible("About Panel"));
    app.run("key Escape\nwait 0.1");
  }
}

TEST(ShellPanels, TheOptionsButtonCannotBeUsedOnTheLoadingScene) {
  AppHarness app("Loading Scene", 1, "silent");
  auto lines = app.run("frames 1\ntap \"Settings Button\"\nframes 60\ntap \"Settings Button\"");
  auto ignored = events(lines, "ignored");
  ASSERT_EQ(ignored.size(), 2u);
  for (const auto& line : ignored) EXPECT_EQ(line["reason"], "not interactable");
  EXPECT_FALSE(app.visible("Options Panel"));
}

TEST(ShellPanels, TheSharedObjectsComeOnceWhicheverSceneCameFirst) {
  for (const char* first : {"Main Menu", "Select Scientist", "Loading Scene"}) {
    AppHarness app(first, 1, "silent");
    auto lines = app.run(
        "frames 1\nload \"Select Scientist\"\nframes 1\nload \"Main Menu\"\nframes 1\n"
        "load \"Loading Scene\"\nframes 1");
    int settings = 0, managers = 0;
    app.world().forEachObject([&](engine::Object& o) {
      if (o.destroyed()) return;
      settings += o.name() == "Settings";
      managers += o.name() == "Sound Manager";
    });
    EXPECT_EQ(settings, 1) << first;
    EXPECT_EQ(managers, 1) << first;
    // The copies that came later never started: the channels are those of the first one, and
    // the music was started once.
    EXPECT_TRUE(app.object("Settings").persistent());
    EXPECT_EQ(SoundManagement::ADS_Bgm, app.object("Settings/Sound Manager/BGM").audio()) << first;
    EXPECT_EQ(events(lines, "play").size(), 1u) << first;
  }
}

TEST(ShellPanels, TheFadeOverlayGoesOnTheFirstFrameAfterHalfASecond) {
  AppHarness app("Main Menu", 1, "silent");
  // Quarter-second frames land on exactly 0.5 s after the scene start.
  const bool shown[] = {true, true, true, false};
  for (bool expected : shown) {
    float clock = app.world().time();
    app.world().frame(0.25f);
    EXPECT_EQ(app.visible("Fade"), expected) << "at " << clock << " s";
  }
}

namespace {

class ShellComponents : public EngineTest {
 protected:
  ShellComponents() {
    registry_.describe<DontDestroy>("DontDestroy");
    registry_.describe<ParallaxScroll>("ParallaxScroll");
  }
  static std::string tagged(const std::string& name) {
    return R"({"name": ")" + name +
           R"(", "tag": "Settings", "components": [{"type": "DontDestroy"}]})";
  }
};

}  // namespace

TEST_F(ShellComponents, MoreThanTwoTaggedObjectsDestroyTheOneThatCounts) {
  struct Case {
    int tagged;
    std::vector<std::string> livingOn;
  };
  // Each counts the tagged objects that are still there when its scene start comes.
  const Case cases[] = {{1, {"A"}}, {2, {"A", "B"}}, {3, {"B", "C"}}, {4, {"C", "D"}}};
  for (const Case& c : cases) {
    std::string objects = "[";
    for (int i = 0; i < c.tagged; ++i)
      objects += (i ? ", " : "") + tagged(std::string(1, static_cast<char>('A' + i)));
    std::string name = "Tagged " + std::to_string(c.tagged);
    scene(name, objects + "]");
    scene("Next", "[]");
    load(name);
    frames(1);
    load("Next");
    std::vector<std::string> living;
    for (engine::Object* root : world().roots()) living.push_back(root->name());
    EXPECT_EQ(living, c.livingOn) << c.tagged << " tagged";
    world_.reset();
  }
}

TEST_F(ShellComponents, TheBackdropFollowsTheAppsClockWrappedIntoItsTile) {
  struct Case {
    float speed;
    float tilesize;
    float x;  // expected once the clock reads 2.5 s
  };
  const Case cases[] = {
      {100, 400, 100 - 250},   // 250 of a 400 tile
      {100, 200, 100 - 50},    // 250 wraps to 50
      {-100, 400, 100 - 150},  // leftwards of 0 wraps from the other end
      {0, 400, 100},           // at rest at its start
      {100, 0, 100},           // no tile to wrap into: it stays
      {100, -50, 100},
  };
  for (const Case& c : cases) {
    std::string name = "Backdrop " + std::to_string(&c - cases);
    scene(name, R"([{"name": "Backdrop", "position": [100, 30, 5], "components": [{"type":
          "ParallaxScroll", "fields": {"Speed": )" +
                    std::to_string(c.speed) + R"(, "Tilesize": )" + std::to_string(c.tilesize) +
                    "}}]}]");
    world_.reset();
    world().frame(2.5f);  // the app has run for 2.5 s before the scene comes
    load(name);
    world().frame(0.1f);
    platform::Vector3 at = world().lookup("Backdrop")->localPosition();
    EXPECT_FLOAT_EQ(at.x, c.x) << name;
    EXPECT_FLOAT_EQ(at.y, 30) << name;
    bool moved = c.tilesize > 0;
    EXPECT_EQ(at.z, moved ? 0 : 5) << name << ": moved to depth 0 when it moves";
    EXPECT_FALSE(std::isnan(at.x));
  }
}
