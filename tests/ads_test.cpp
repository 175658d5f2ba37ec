/*
 * Runs the app through the harness and checks how the offline network's answers meet the loading
 * scene, which moves on after about 4 seconds. The ad delay, the harness's last argument, decides
 * the case: 1 second falls inside that wait and 5 seconds after it. The lines printed by a run are
 * reduced by logLines and scenes to texts and names, so that order and count are compared as well.
 */
#include <gtest/gtest.h>

#include "harness.h"
#include "shell/scene_management.h"

namespace {

std::vector<std::string> logLines(const std::vector<nlohmann::json>& lines) {
  std::vector<std::string> texts;
  for (const auto& line : events(lines, "log")) texts.push_back(line["text"]);
  return texts;
}

std::vector<std::string> scenes(const std::vector<nlohmann::json>& lines) {
  std::vector<std::string> names;
  for (const auto& line : events(lines, "scene")) names.push_back(line["name"]);
  return names;
}

// Starts a visit of the loading scene on its way to the syringe lesson.
std::vector<nlohmann::json> visitLoadingScene(AppHarness& app) {
  // The destination must be set before the load, as the loading scene goes on to the scene named
  // here. It is static state that outlasts one harness, so every visit sets it anew.
  SceneManagement::scenename = "Syringe Selected";
  return app.run("load \"Loading Scene\"\nframes 1");
}

}  // namespace

TEST(Advertisement, AFillWithinTheWaitIsShownOverTheLoadingSceneAndCoversIt) {
  AppHarness app("Main Menu", 1, "fill", 1);
  app.run("frames 2");
  visitLoadingScene(app);
  auto lines = app.run("wait 1.05");
  EXPECT_EQ(logLines(lines), (std::vector<std::string>{"HandleAdOpened event received"}));
  ASSERT_NE(app.world().overlay(), nullptr);
  EXPECT_EQ(app.world().activeSceneName(), "Loading Scene");
  // While the card is up, only its own controls can be reached.
  lines = app.run("tap \"Settings Button\"");
  EXPECT_EQ(events(lines, "ignored")[0]["reason"], "covered by an advertisement");
  lines = app.run("ad click\nframes 1");
  EXPECT_EQ(logLines(lines),
            (std::vector<std::string>{"HandleAdLeavingApplication event received"}));
  lines = app.run("tap \"Close Button\"\nframes 1");
  EXPECT_EQ(logLines(lines), (std::vector<std::string>{"HandleAdClosed event received"}));
  EXPECT_EQ(app.world().overlay(), nullptr);
  lines = app.run("ad close");
  EXPECT_EQ(events(lines, "ignored")[0]["reason"], "no advertisement on show");
  // The wait of the loading scene is as long as ever.
  lines = app.run("wait 3");
  // About 1.05 seconds passed before the card was checked, and 3 more go past the 4-second mark,
  // so the time under the card counted towards the wait.
  EXPECT_EQ(scenes(lines), (std::vector<std::string>{"Syringe Selected"}));
}

TEST(Advertisement, AFillAfterTheWaitIsShownOverTheSceneThatReplacedTheLoadingScene) {
  AppHarness app("Main Menu", 1, "fill", 5);
  app.run("frames 2");
  visitLoadingScene(app);
  // 4.2 seconds is past the loading wait but short of the 5-second delay; the further second below
  // reaches about 5.2 and brings the ad.
  auto lines = app.run("wait 4.2");
  EXPECT_EQ(scenes(lines), (std::vector<std::string>{"Syringe Selected"}));
  EXPECT_EQ(app.world().overlay(), nullptr);
  lines = app.run("wait 1");
  EXPECT_EQ(logLines(lines), (std::vector<std::string>{"HandleAdOpened event received"}));
  EXPECT_NE(app.world().overlay(), nullptr);
  EXPECT_EQ(app.world().activeSceneName(), "Syringe Selected");
}

TEST(Advertisement, AFailedOrSilentLoadLeavesTheLoadingSceneExactlyAsItIs) {
  struct Case {
    const char* ads;
    std::vector<std::string> log;
  };
  for (const Case& c :
       {Case{"fail",
             {"HandleOnAdFailedToLoad event received with message:No fill: the offline ad "
              "network has no advertisement"}},
        Case{"silent", {}}}) {
    AppHarness app("Main Menu", 1, c.ads, 1);
    app.run("frames 2");
    visitLoadingScene(app);
    float start = app.world().time();
    // 3.9 seconds and then 0.2 more bracket the switch at about 4, so neither answer may shorten
    // or lengthen the wait.
    auto lines = app.run("wait 3.9");
    EXPECT_EQ(logLines(lines), c.log) << c.ads;
    EXPECT_TRUE(scenes(lines).empty()) << c.ads;
    lines = app.run("wait 0.2");
    EXPECT_EQ(scenes(lines), (std::vector<std::string>{"Syringe Selected"})) << c.ads;
    EXPECT_LT(app.world().time() - start, 4.2f);
    EXPECT_EQ(app.world().overlay(), nullptr);
  }
}

TEST(Advertisement, EachVisitOfTheLoadingSceneMakesOneRequest) {
  AppHarness app("Main Menu", 1, "silent", 1);
  app.run("frames 2");
  for (int visit = 0; visit < 3; ++visit) {
    visitLoadingScene(app);
    // 4.5 seconds lets one visit end before the next begins.
    app.run("wait 4.5");
  }
  EXPECT_EQ(app.session().ads().requests(), 3);
}
