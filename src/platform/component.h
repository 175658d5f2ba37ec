#pragma once

#include <optional>
#include <string>

#include "platform/scene_object.h"
#include "platform/task.h"
#include "platform/world.h"

namespace platform {

// Base of the app's components. The engine constructs a component with its scene, sets the
// fields the scene gives, and then calls sceneStart once and frameTick on every frame while
// the component's object is active in the hierarchy. A component's tasks end with it, whatever
// destroys it: no task outlives its component.
class Component {
 public:
  // The engine ends the tasks before it destroys a component, while the whole component is still
  // there for a task's own cleanup; this is the guarantee for any other way a component goes.
  virtual ~Component() {
    if (world_) world_->stopTasks(*this);
  }
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  virtual void sceneStart() {}
  virtual void frameTick() {}
  // What is wrong with the component's own state, if anything: a random run checks it after
  // every event, so that each component states its own rules.
  virtual std::optional<std::string> brokenInvariant() const { return std::nullopt; }

  SceneObject& object() const { return *object_; }
  World& world() const { return *world_; }

  // Called once by the engine before any field is set.
  void attach(SceneObject& object, World& world) {
    object_ = &object;
    world_ = &world;
  }

 protected:
  // Runs the task's first step now; the frame loop resumes it after each wait.
  void startTask(Task task) { world_->startTask(*this, std::move(task)); }
  void stopAllTasks() { world_->stopTasks(*this); }

 private:
  SceneObject* object_ = nullptr;
  World* world_ = nullptr;
};

}  // namespace platform
