#include "ads/offline_ad_network.h"

#include <algorithm>
#include <utility>

namespace {

enum Event { Loaded, FailedToLoad, Opening, Closed, LeavingApplication, EventCount };

}  // namespace

// One interstitial. Its handlers are set on the main thread and read on the network's thread.
// A pending answer keeps its ad alive, as real SDKs do, whoever else lets go of it.
class OfflineAdNetwork::Ad final : public platform::Interstitial {
 public:
  explicit Ad(OfflineAdNetwork& network) : network_(network) {}

  void load(const platform::AdRequest&) override {
    ++network_.requests_;
    std::shared_ptr<Ad> ad = self_.lock();
    OfflineAdNetwork& network = network_;
    network_.schedule(network_.clock_() + network_.delay_, [ad, &network] {
      switch (network.answer_) {
        case Answer::Fill:
          ad->loaded_ = true;
          network.raise(ad, Loaded, {});
          break;
        case Answer::Fail:
          network.raise(ad, FailedToLoad, {"No fill: the offline ad network has no advertisement"});
          break;
        case Answer::Silent: break;
      }
    });
  }
  bool isLoaded() const override {
    std::lock_guard lock(network_.mutex_);
    return loaded_ && !spent_;
  }
  void show() override {
    if (isLoaded()) network_.show(self_.lock());
  }
  void onLoaded(platform::AdHandler h) override { add(Loaded, std::move(h)); }
  void onFailedToLoad(platform::AdHandler h) override { add(FailedToLoad, std::move(h)); }
  void onOpening(platform::AdHandler h) override { add(Opening, std::move(h)); }
  void onClosed(platform::AdHandler h) override { add(Closed, std::move(h)); }
  void onLeavingApplication(platform::AdHandler h) override {
    add(LeavingApplication, std::move(h));
  }

 private:
  void add(int event, platform::AdHandler handler) {
    std::lock_guard lock(network_.mutex_);
    handlers_[event].push_back(std::move(handler));
  }

  friend class OfflineAdNetwork;
  OfflineAdNetwork& network_;
  std::weak_ptr<Ad> self_;
  std::vector<platform::AdHandler> handlers_[EventCount];  // guarded by the network's mutex
  bool loaded_ = false;                                    // guarded by the network's mutex
  bool spent_ = false;                                     // guarded by the network's mutex
};

OfflineAdNetwork::OfflineAdNetwork(Answer answer, float delaySeconds, std::function<float()> clock,
                                   Presenter& presenter, Threading threading)
    : answer_(answer), delay_(delaySeconds), clock_(std::move(clock)), presenter_(presenter) {
#if OFFLINE_AD_NETWORK_THREADS
  if (threading == Threading::OwnThread) thread_ = std::thread([this] { run(); });
#else
  (void)threading;  // there is only the main thread
#endif
}

OfflineAdNetwork::~OfflineAdNetwork() {
#if OFFLINE_AD_NETWORK_THREADS
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
#endif
}

std::optional<OfflineAdNetwork::Answer> OfflineAdNetwork::answerNamed(const std::string& name) {
  if (name == "fill") return Answer::Fill;
  if (name == "fail") return Answer::Fail;
  if (name == "silent") return Answer::Silent;
  return std::nullopt;
}

void OfflineAdNetwork::initialize(const std::string&) {}

std::shared_ptr<platform::Interstitial> OfflineAdNetwork::createInterstitial(const std::string&) {
  auto ad = std::make_shared<Ad>(*this);
  ad->self_ = ad;
  return ad;
}

void OfflineAdNetwork::schedule(float due, std::function<void()> work) {
  std::lock_guard lock(mutex_);
  jobs_.push_back({due, std::move(work)});
}

void OfflineAdNetwork::raise(const std::shared_ptr<Ad>& ad, int event, platform::AdEventArgs args) {
  // Called where the network works, with the mutex held. The event keeps its ad alive until the
  // handlers have run, so that a loaded ad can still be shown by them.
  auto handlers = ad->handlers_[event];
  raised_.push_back([handlers, ad, args] {
    for (const platform::AdHandler& handler : handlers) handler(ad.get(), args);
  });
}

void OfflineAdNetwork::deliver() {
  float now = clock_();
  std::deque<std::function<void()>> ready;
  {
    std::unique_lock lock(mutex_);
    bool due = std::any_of(jobs_.begin(), jobs_.end(), [&](const Job& j) { return j.due <= now; });
#if OFFLINE_AD_NETWORK_THREADS
    if (due && thread_.joinable()) {
      tick_ = now;
      wake_.notify_all();
      answered_.wait(lock, [&] { return !tick_.has_value(); });
      due = false;
    }
#endif
    if (due) answerDue(now);
    ready.swap(raised_);
  }
  // The handlers run with the mutex free; what they schedule is answered at a later frame.
  for (auto& handlers : ready) handlers();
}

void OfflineAdNetwork::answerDue(float now) {
  // Due jobs in the order they were scheduled; a job may schedule no further job here.
  std::vector<Job> due;
  auto split =
      std::stable_partition(jobs_.begin(), jobs_.end(), [&](const Job& j) { return j.due > now; });
  std::move(split, jobs_.end(), std::back_inserter(due));
  jobs_.erase(split, jobs_.end());
  for (Job& job : due) job.work();
}

#if OFFLINE_AD_NETWORK_THREADS
void OfflineAdNetwork::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || tick_.has_value(); });
    if (stopping_) return;
    answerDue(*tick_);
    tick_.reset();
    answered_.notify_all();
  }
}
#endif

void OfflineAdNetwork::show(std::shared_ptr<Ad> ad) {
  if (shown_ || !ad) return;  // one card at a time
  {
    std::lock_guard lock(mutex_);
    ad->spent_ = true;  // an interstitial is shown once
  }
  shown_ = ad;
  bool presented = presenter_.present();
  schedule(clock_(), [this, ad] { raise(ad, Opening, {}); });
  if (!presented) close();
}

std::optional<std::string> OfflineAdNetwork::close() {
  if (!shown_) return "no advertisement on show";
  std::shared_ptr<Ad> ad = std::exchange(shown_, nullptr);
  presenter_.dismiss();
  schedule(clock_(), [this, ad] { raise(ad, Closed, {}); });
  return std::nullopt;
}

std::optional<std::string> OfflineAdNetwork::click() {
  if (!shown_) return "no advertisement on show";
  schedule(clock_(), [this, ad = shown_] { raise(ad, LeavingApplication, {}); });
  return std::nullopt;
}
