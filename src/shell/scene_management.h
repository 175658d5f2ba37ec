#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ads.h"
#include "platform/component.h"
#include "platform/registry.h"

// The two ways out of a lesson: home to the main menu, or the same lesson from its start.
enum class Leaving { home, repeat };

// Moves between the app's scenes. A navigation control (SelectScientist, MainMenu, and one per
// row of the lesson table, named by the row) makes its target the pending scene and plays the
// "button" cue; the loading scene then opens the pending scene after a fixed 4-second wait. The
// same component loads a scene directly, repeats the current lesson, opens the store page,
// quits, and requests one interstitial advertisement on every visit of the loading scene. In
// classroom mode the loading scene requests no advertisement and opens the pending scene after
// one frame. Where
// the device has no store (the browser) Rate Us is left out and About takes the middle of their
// row; where the app cannot quit, Quit is left out and goes home if a scene still binds it.
class SceneManagement : public platform::Component {
 public:
  SceneManagement();

  // The pending scene, process-wide: empty at first, overwritten by every navigation operation,
  // never cleared.
  static inline std::string scenename;

  // Initialises the ad network; on the loading scene it also starts the wait for the pending
  // scene and requests an advertisement.
  void sceneStart() override;

  // Replaces the scene at once (at the end of the frame). No cue.
  void SceneLoad(std::string SceneName);
  void SelectScientist();
  void MainMenu();
  // Makes the active scene the pending one.
  void RepeatLesson();
  // Plays the "button" cue, then asks the platform to open the app's store page.
  void RateUs();
  void Quit();
  // Home and Repeat of a lesson, and the options panel's Main Menu: the scene's leave question
  // first, where the lesson would lose work by it; otherwise leave at once.
  void Leave_Home();
  void Leave_Repeat();
  // Leaves now: the pending scene, then the loading scene on the way to it.
  void leave(Leaving where);

  // A new interstitial for `interstitialAd_id`, loaded with a default request, its five events
  // subscribed afterwards.
  void RequestInterstitialAd();
  // Shows the latest interstitial if it has loaded.
  void ShowInterstitialAd();
  // The five events of the interstitial: a load shows it, the others write a debug log line.
  void HandleOnAdLoaded(const void* sender, const platform::AdEventArgs& args);
  void HandleOnAdFailedToLoad(const void* sender, const platform::AdEventArgs& args);
  void HandleOnAdOpened(const void* sender, const platform::AdEventArgs& args);
  void HandleOnAdClosed(const void* sender, const platform::AdEventArgs& args);
  void HandleOnAdLeavingApplication(const void* sender, const platform::AdEventArgs& args);

  static void describe(platform::ComponentBuilder<SceneManagement>& type);

  std::string app_id;
  std::string interstitialAd_id;

 private:
  // What the advertisement's events act on. The handlers hold it, not the component: an
  // advertisement may answer after the scene of the component that asked for it has gone.
  struct AdEvents;

  platform::Task LoadSelectecScene();
  // The pending scene if it is one that can follow the loading scene, "Main Menu" otherwise.
  std::string sceneAfterLoading();
  void navigate(std::string scene);
  void askOrLeave(Leaving where);
  // Leaves out the main menu's buttons of what the device does not offer. They are found as the
  // scene starts, not kept: a scene manager may outlive the scene it first started in.
  void fitToSurroundings();

  std::shared_ptr<platform::Interstitial> interstitial;
  std::optional<std::string> interstitialUnit;  // reported: the unit of the latest request
  std::shared_ptr<AdEvents> adEvents;
};
