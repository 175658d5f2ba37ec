#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>

#include "engine/observer.h"
#include "engine/world.h"

// The driver's output: one JSON object a line, each with the frame on which it happened.
class Report final : public engine::Observer {
 public:
  Report(engine::World& world, std::ostream& out);
  ~Report() override;

  void line(nlohmann::ordered_json object);  // prepends the frame and flushes
  void ignored(const std::string& command, const std::string& name, const std::string& reason);
  void done(const std::string& word);
  // Why a line could not be written, once one could not.
  const std::optional<std::string>& failure() const { return failure_; }

  void sceneLoaded(const std::string& name) override;
  void debugLog(const std::string& text) override;
  void openUrl(const std::string& url) override;
  void quit() override;
  void error(const std::string& text) override;
  void saved(const platform::SaveOutcome& outcome) override;
  void oneShot(const engine::AudioPart& channel, const platform::Clip& clip, float volume) override;
  void started(const engine::AudioPart& channel) override;
  void stopped(const engine::AudioPart& channel) override;
  void speechStarted(const std::string& words) override;
  void speechStopped() override;
  void speechContinued(const std::string& words) override;

 private:
  engine::World& world_;
  std::ostream& out_;
  std::optional<std::string> failure_;
};

// A float as JSON, written so that reading it back gives the same 32-bit float.
nlohmann::ordered_json number(float value);
// The state of every object and component, as the driver's `state` command prints it.
// `pending` is the app's pending scene, the one the loading scene opens next.
nlohmann::ordered_json stateOf(const engine::World& world, const std::string& pending);
