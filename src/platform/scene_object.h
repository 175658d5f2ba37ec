#pragma once

#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/parts.h"

namespace platform {

class Component;

// An object of the loaded scene, or one kept alive across scene loads.
class SceneObject {
 public:
  virtual ~SceneObject() = default;

  virtual const std::string& name() const = 0;
  virtual const std::string& tag() const = 0;

  virtual bool activeSelf() const = 0;
  virtual bool activeInHierarchy() const = 0;
  // Deactivating an object ends the timed tasks of every component below it.
  virtual void setActive(bool active) = 0;

  virtual Vector3 localPosition() const = 0;
  virtual void setLocalPosition(Vector3 position) = 0;
  virtual Vector3 localScale() const = 0;
  virtual void setLocalScale(Vector3 scale) = 0;

  // The object goes at the end of the frame; from now on its components get no calls.
  virtual void destroy() = 0;
  // The object is no longer unloaded with its scene.
  virtual void keepAcrossLoads() = 0;

  // Parts the object carries; null where it has none.
  virtual Text* text() const = 0;
  virtual Button* button() const = 0;
  virtual Slider* slider() const = 0;
  virtual Toggle* toggle() const = 0;
  virtual Image* image() const = 0;
  virtual Animator* animator() const = 0;
  virtual ParticleEmitter* particles() const = 0;
  virtual AudioChannel* audio() const = 0;
  virtual Graph* graph() const = 0;

  // The app's components on the object, in the order its scene file gives them.
  virtual std::vector<Component*> allComponents() const = 0;
  // The first of them that is a T, or null.
  template <class T>
  T* component() const {
    for (Component* c : allComponents())
      if (auto* found = dynamic_cast<T*>(c)) return found;
    return nullptr;
  }
};

}  // namespace platform
