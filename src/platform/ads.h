#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// The app's view of a mobile advertising SDK that offers interstitial advertisements.
// Events may be raised on any thread; the platform delivers the handlers on the main thread.
struct AdEventArgs {
  std::string message;  // set for a failed load
};

using AdHandler = std::function<void(const void* sender, const AdEventArgs& args)>;

struct AdRequest {};

class Interstitial {
 public:
  virtual ~Interstitial() = default;
  virtual void load(const AdRequest& request) = 0;
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;
  virtual void onLoaded(AdHandler handler) = 0;
  virtual void onFailedToLoad(AdHandler handler) = 0;
  virtual void onOpening(AdHandler handler) = 0;
  virtual void onClosed(AdHandler handler) = 0;
  virtual void onLeavingApplication(AdHandler handler) = 0;
};

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  virtual void initialize(const std::string& applicationId) = 0;
  virtual std::shared_ptr<Interstitial> createInterstitial(const std::string& unitId) = 0;
  virtual AdRequest buildRequest() { return AdRequest{}; }
  // The two controls of an interstitial that the network shows as a card in the app's own scene.
  // Each returns why it did nothing, or nothing when it acted. A network that shows its own
  // screen has no card, and so nothing to close or click here.
  virtual std::optional<std::string> close() { return "this network shows no card"; }
  virtual std::optional<std::string> click() { return "this network shows no card"; }
};

}  // namespace platform
