#pragma once

// A browser build has threads only with its thread support, which the page would need special
// headers for; there the network has no thread of its own to offer.
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#define OFFLINE_AD_NETWORK_THREADS 1
#else
#define OFFLINE_AD_NETWORK_THREADS 0
#endif

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>
#if OFFLINE_AD_NETWORK_THREADS
#include <condition_variable>
#include <thread>
#endif

#include "platform/ads.h"

// An advertising network that works without a network, standing in for a real SDK here. It
// answers every load after a delay with a fill, a failure or nothing, and raises its events
// from a thread of its own, as real SDKs do; deliver() hands them to the main thread.
//
// Time is the app's frame clock, and deliver() lets the network's thread answer everything that
// is due before the frame goes on, so that a run with a fixed frame time is repeatable. Where
// there are no threads, deliver() does that work itself: the same events reach the handlers in
// the same order and on the same frames.
class OfflineAdNetwork final : public platform::AdNetwork {
 public:
  enum class Answer { Fill, Fail, Silent };

  // Where the network's work is done.
  enum class Threading {
#if OFFLINE_AD_NETWORK_THREADS
    OwnThread,  // a thread of its own, as real SDKs do
#endif
    MainThread,  // inside deliver()
  };
#if OFFLINE_AD_NETWORK_THREADS && !defined(__EMSCRIPTEN__)
  static constexpr Threading defaultThreading = Threading::OwnThread;
#else
  static constexpr Threading defaultThreading = Threading::MainThread;
#endif

  // Shows and removes the full-screen card of an interstitial on show.
  class Presenter {
   public:
    virtual ~Presenter() = default;
    // False when the card could not be shown: the ad is then closed at once, since nothing may
    // cover the scene that cannot be closed.
    virtual bool present() = 0;
    virtual void dismiss() = 0;
  };

  OfflineAdNetwork(Answer answer, float delaySeconds, std::function<float()> clock,
                   Presenter& presenter, Threading threading = defaultThreading);
  ~OfflineAdNetwork() override;

  void initialize(const std::string& applicationId) override;
  std::shared_ptr<platform::Interstitial> createInterstitial(const std::string& unitId) override;

  // Main thread, at the start of a frame: what is due is answered, then its handlers run here.
  void deliver();

  bool showing() const { return shown_ != nullptr; }
  // The card's two controls. Each returns why it did nothing, or nothing when it acted.
  std::optional<std::string> close() override;
  std::optional<std::string> click() override;

  int requests() const { return requests_; }
  static std::optional<Answer> answerNamed(const std::string& name);

 private:
  class Ad;
  struct Job {
    float due = 0;
    std::function<void()> work;  // runs on the network's thread
  };

  void schedule(float due, std::function<void()> work);
  void raise(const std::shared_ptr<Ad>& ad, int event,
             platform::AdEventArgs args);  // where the network works
  void show(std::shared_ptr<Ad> ad);
  void answerDue(float now);  // with the mutex held, on whichever thread does the work
#if OFFLINE_AD_NETWORK_THREADS
  void run();
#endif

  Answer answer_;
  float delay_;
  std::function<float()> clock_;
  Presenter& presenter_;
  int requests_ = 0;
  std::shared_ptr<Ad> shown_;  // main thread only

  std::mutex mutex_;
  std::vector<Job> jobs_;                     // guarded by mutex_
  std::deque<std::function<void()>> raised_;  // guarded by mutex_
#if OFFLINE_AD_NETWORK_THREADS
  std::condition_variable wake_;
  std::condition_variable answered_;
  std::optional<float> tick_;  // guarded by mutex_: answer what is due by then
  bool stopping_ = false;      // guarded by mutex_
  std::thread thread_;         // not started with Threading::MainThread
#endif
};
