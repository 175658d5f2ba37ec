#pragma once

#include <string>

#include "engine/audio.h"
#include "platform/world.h"

namespace engine {

class Object;

// What the world reports as it runs: the headless driver prints it, the backend acts on it.
class Observer : public AudioSink {
 public:
  virtual void sceneLoaded(const std::string& /*name*/) {}
  virtual void debugLog(const std::string& /*line*/) {}
  virtual void openUrl(const std::string& /*url*/) {}
  virtual void quit() {}
  // Something failed while the app ran, such as a scene file refused when a frame replaced the
  // scene; the text is the one-line message that standard error has too.
  virtual void error(const std::string& /*text*/) {}
  // A component saved a file, or tried to.
  virtual void saved(const platform::SaveOutcome& /*outcome*/) {}
  // A text read aloud from its start, and the end of the reading before it is done.
  virtual void speechStarted(const std::string& /*words*/) {}
  virtual void speechStopped() {}
  // A text to read after the one under way, part of the same reading.
  virtual void speechContinued(const std::string& /*words*/) {}
  // Classroom mode was switched on or off.
  virtual void classroomChanged(bool /*on*/) {}
  // The object is about to be freed; drop whatever was kept for it.
  virtual void objectGone(const Object& /*object*/) {}

  void oneShot(const AudioPart&, const platform::Clip&, float) override {}
  void started(const AudioPart&) override {}
  void stopped(const AudioPart&) override {}
};

}  // namespace engine
