/*
 * Changes scenes in two steps: a navigation only writes the static `scenename`, and the loading
 * scene, once opened, runs a task that waits and then opens that name. `leave` takes both steps,
 * after a leave question where one is due. The loading scene's start may also request an
 * advertisement, whose events go to a shared AdEvents object that can outlive the component. Apart
 * from that, each scene start fits the main menu's buttons to the device.
 */
#include "shell/scene_management.h"

#include "lessons/lesson_table.h"
#include "shell/leave_question.h"
#include "sound/sound_management.h"

namespace {

const char* const loadingScene = "Loading Scene";
const char* const mainMenu = "Main Menu";
const char* const storePage = "market://details?id=" GASLAWS_STORE_PACKAGE;

}  // namespace

// `world` is null until RequestInterstitialAd sets it, and `log` dereferences it unchecked, so an
// object needs its world before any of the logging events reaches it. `show` does not use it.
struct SceneManagement::AdEvents {
  platform::World* world = nullptr;
  // The latest interstitial of the component, not owned: the interstitial holds this object
  // through its handlers, and the network keeps the interstitial it is loading or showing.
  std::weak_ptr<platform::Interstitial> interstitial;

  void show() const {
    // The lock keeps the interstitial alive during the call. One that has gone, was never
    // requested or is still loading shows nothing.
    if (auto shown = interstitial.lock(); shown && shown->isLoaded()) shown->show();
  }
  void log(const std::string& line) const { world->debugLog(line); }
  void failedToLoad(const platform::AdEventArgs& args) const {
    log("HandleOnAdFailedToLoad event received with message:" + args.message);
  }
  void opened() const { log("HandleAdOpened event received"); }
  void closed() const { log("HandleAdClosed event received"); }
  void leavingApplication() const { log("HandleAdLeavingApplication event received"); }
};

// The events object exists from construction, so ShowInterstitialAd before any request finds an
// empty weak pointer and does nothing.
SceneManagement::SceneManagement()
    : app_id(GASLAWS_AD_APP_ID),
      interstitialAd_id(GASLAWS_AD_INTERSTITIAL_ID),
      adEvents(std::make_shared<AdEvents>()) {}

void SceneManagement::describe(platform::ComponentBuilder<SceneManagement>& type) {
  using S = SceneManagement;
  type.staticField("scenename", &S::scenename)
      .publicField("app_id", &S::app_id)
      .publicField("interstitialAd_id", &S::interstitialAd_id)
      .privateField("interstitial", &S::interstitialUnit)
      .sceneOperation("SceneLoad", &S::SceneLoad)
      .operation("SelectScientist", &S::SelectScientist)
      .operation("MainMenu", &S::MainMenu)
      .expectsWhereHeld("Rate Button")
      .expectsWhereHeld("Quit Button")
      .expectsWhereHeld("About Button")
      .expectsWhereHeld("Leave Question");
  // Each row's operation owns a copy of its scene name, so it holds no reference to the loop
  // variable.
  for (const Lesson& lesson : lessons()) {
    type.operation(std::string(lesson.navigation),
                   [scene = std::string(lesson.scene)](S& self) { self.navigate(scene); });
  }
  type.operation("RepeatLesson", &S::RepeatLesson)
      .operation("RateUs", &S::RateUs)
      .operation("Quit", &S::Quit)
      .operation("Leave_Home", &S::Leave_Home)
      .operation("Leave_Repeat", &S::Leave_Repeat)
      .operation("RequestInterstitialAd", &S::RequestInterstitialAd)
      .operation("ShowInterstitialAd", &S::ShowInterstitialAd);
}

void SceneManagement::sceneStart() {
  fitToSurroundings();
  world().ads().initialize(app_id);
  if (world().activeSceneName() != loadingScene) return;
  // What sceneAfterLoading will open, worked out without its log lines.
  bool opensPending =
      !scenename.empty() && scenename != loadingScene && world().sceneExists(scenename);
  // The conditions above must match those of sceneAfterLoading, or one scene would be prepared and
  // another opened. The name may still change during the wait; this call only prepares the scene
  // pending now.
  world().prepareScene(opensPending ? scenename : mainMenu);
  startTask(LoadSelectecScene());
  // A class at a projector is not shown advertisements.
  if (!world().classroom()) RequestInterstitialAd();
}

void SceneManagement::fitToSurroundings() {
  const platform::Surroundings& around = world().surroundings();
  platform::SceneObject* rateButton = world().find("Rate Button");
  platform::SceneObject* quitButton = world().find("Quit Button");
  platform::SceneObject* aboutButton = world().find("About Button");
  if (rateButton && !around.opensStore) {
    rateButton->setActive(false);
    if (aboutButton) {
      platform::Vector3 about = aboutButton->localPosition();
      // The middle of the two: About at x = 100 and Rate at x = 300 put About at x = 200. The y
      // and z of About stay.
      about.x = (about.x + rateButton->localPosition().x) / 2;
      aboutButton->setLocalPosition(about);
    }
  }
  if (quitButton && !around.canQuit) quitButton->setActive(false);
}

platform::Task SceneManagement::LoadSelectecScene() {
  // In classroom mode the scene shows only for the frame its load takes.
  if (world().classroom()) {
    co_await platform::nextFrame();
  } else {
    co_await platform::waitSeconds(4);
  }
  // The pending scene as it is now: a navigation during the wait still counts.
  world().loadSceneAsync(sceneAfterLoading());
}

std::string SceneManagement::sceneAfterLoading() {
  if (scenename.empty()) {
    world().debugLog("No scene is pending; opening \"Main Menu\"");
    return mainMenu;
  }
  // The loading scene would only lead to itself again, for ever.
  if (scenename == loadingScene || !world().sceneExists(scenename)) {
    world().debugLog("The pending scene \"" + scenename +
                     "\" is no scene to open after loading; opening \"Main Menu\"");
    return mainMenu;
  }
  return scenename;
}

void SceneManagement::SceneLoad(std::string SceneName) { world().loadScene(SceneName); }

void SceneManagement::navigate(std::string scene) {
  // Loads nothing: the name waits here until the loading scene is opened, and a later navigation
  // replaces it.
  scenename = std::move(scene);
  SoundManagement::PlaySound("button");
}

void SceneManagement::SelectScientist() { navigate("Select Scientist"); }
void SceneManagement::MainMenu() { navigate(mainMenu); }
// Must run while the lesson is still active. On the loading scene it would make that scene
// pending, which sceneAfterLoading turns into the main menu.
void SceneManagement::RepeatLesson() { navigate(world().activeSceneName()); }

void SceneManagement::Leave_Home() { askOrLeave(Leaving::home); }
void SceneManagement::Leave_Repeat() { askOrLeave(Leaving::repeat); }

void SceneManagement::askOrLeave(Leaving where) {
  // Found as it is needed: the question and the options panel live on from scene to scene.
  platform::SceneObject* found = world().find("Leave Question");
  LeaveQuestion* question = found ? found->component<LeaveQuestion>() : nullptr;
  // Once the question is shown, this call ends without leaving; Yes_Leave later calls `leave` with
  // the way out that `asks` stored. Without a question object the learner leaves at once.
  if (question && question->asks(where)) return;
  leave(where);
}

void SceneManagement::leave(Leaving where) {
  if (where == Leaving::repeat)
    RepeatLesson();
  else
    MainMenu();
  // Comes after the pending name is set, since the loading scene reads `scenename` as it starts.
  SceneLoad(loadingScene);
}

void SceneManagement::RateUs() {
  // Without a store the control does nothing at all, not even the cue.
  if (!world().surroundings().opensStore) return;
  SoundManagement::PlaySound("button");
  world().openUrl(storePage);
}

void SceneManagement::Quit() {
  if (world().surroundings().canQuit) {
    world().quit();
    return;
  }
  SoundManagement::PlaySound("button");
  // Goes to the main menu directly: no loading scene, and the pending name stays as it was.
  world().loadScene(mainMenu);
}

void SceneManagement::RequestInterstitialAd() {
  platform::AdNetwork& ads = world().ads();
  // A repeated request drops the component's hold on the former interstitial. All requests of one
  // component share one events object, so a late load event of the former one shows the latest, if
  // that has loaded.
  interstitial = ads.createInterstitial(interstitialAd_id);
  interstitialUnit = interstitialAd_id;
  adEvents->world = &world();
  adEvents->interstitial = interstitial;
  interstitial->load(ads.buildRequest());
  // Each handler holds the events object alone: none of them reaches into this component.
  std::shared_ptr<const AdEvents> events = adEvents;
  interstitial->onLoaded([events](const void*, const platform::AdEventArgs&) { events->show(); });
  interstitial->onFailedToLoad(
      [events](const void*, const platform::AdEventArgs& args) { events->failedToLoad(args); });
  interstitial->onOpening(
      [events](const void*, const platform::AdEventArgs&) { events->opened(); });
  interstitial->onClosed([events](const void*, const platform::AdEventArgs&) { events->closed(); });
  interstitial->onLeavingApplication(
      [events](const void*, const platform::AdEventArgs&) { events->leavingApplication(); });
}

void SceneManagement::ShowInterstitialAd() { adEvents->show(); }

void SceneManagement::HandleOnAdLoaded(const void*, const platform::AdEventArgs&) {
  ShowInterstitialAd();
}
void SceneManagement::HandleOnAdFailedToLoad(const void*, const platform::AdEventArgs& args) {
  // A temporary with a world and no interstitial is enough for logging, and it works even before a
  // request has given `adEvents` its world.
  AdEvents{&world(), {}}.failedToLoad(args);
}
void SceneManagement::HandleOnAdOpened(const void*, const platform::AdEventArgs&) {
  AdEvents{&world(), {}}.opened();
}
void SceneManagement::HandleOnAdClosed(const void*, const platform::AdEventArgs&) {
  AdEvents{&world(), {}}.closed();
}
void SceneManagement::HandleOnAdLeavingApplication(const void*, const platform::AdEventArgs&) {
  AdEvents{&world(), {}}.leavingApplication();
}
