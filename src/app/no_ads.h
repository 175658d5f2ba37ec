/*
 * Answers the ad interfaces with nothing: each interstitial it creates drops its requests and
 * handlers, never calls one back and never reports itself loaded, so a caller that waits for
 * isLoaded() waits for the whole run.
 */
#pragma once

#include "platform/ads.h"

// An ad network that never fills a request.
class NoAds final : public platform::AdNetwork {
 public:
  void initialize(const std::string&) override {}
  std::shared_ptr<platform::Interstitial> createInterstitial(const std::string&) override {
    return std::make_shared<Empty>();
  }

 private:
  class Empty final : public platform::Interstitial {
   public:
    void load(const platform::AdRequest&) override {}
    bool isLoaded() const override { return false; }
    void show() override {}
    void onLoaded(platform::AdHandler) override {}
    void onFailedToLoad(platform::AdHandler) override {}
    void onOpening(platform::AdHandler) override {}
    void onClosed(platform::AdHandler) override {}
    void onLeavingApplication(platform::AdHandler) override {}
  };
};
