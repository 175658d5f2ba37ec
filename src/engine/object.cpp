/*
 * Manages a scene object's lifetime, its place in the tree and the ownership of its parts and
 * components. An object owns its children, while parent_ is a plain pointer set by addChild and
 * cleared by detach. The constructor registers with the world and the destructor unregisters;
 * destroy() only marks the object, ends its tasks and tells the world. Activity and destruction
 * are inherited, so both are answered by walking up the parents.
 */
#include "engine/object.h"

#include <cassert>

#include "engine/world.h"

namespace engine {

Object::Object(World& world, std::uint64_t id, std::string name)
    : world_(world), id_(id), name_(std::move(name)) {
  world_.registerObject(*this);
}

Object::~Object() {
  // Components go before the parts and children they may point at.
  components_.clear();
  // Children unregister before their parent does, while this object's own parts are still alive.
  children_.clear();
  world_.unregisterObject(*this);
}

std::vector<platform::Component*> Object::allComponents() const {
  std::vector<platform::Component*> found;
  for (const ComponentSlot& slot : components_) found.push_back(slot.component.get());
  return found;
}

bool Object::activeInHierarchy() const {
  for (const Object* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

void Object::setActive(bool active) {
  if (active == active_) return;
  // Read before the flag changes: tasks end and effects restart only when the inherited state
  // really flips, so under an inactive parent neither happens.
  bool wasActive = activeInHierarchy();
  active_ = active;
  if (wasActive && !active) world_.endTasksBelow(*this);
  if (!wasActive && activeInHierarchy()) restartEffects(*this);
}

// Effects play from their start whenever they come into view, as they did when first shown.
void Object::restartEffects(Object& object) {
  // An inactive branch is left alone; its effects restart when it is switched on itself.
  if (!object.activeSelf()) return;
  if (object.particles_) object.particles_->restart();
  for (const auto& child : object.children_) restartEffects(*child);
}

void Object::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  world_.endTasksBelow(*this);
  world_.markDestroyed(*this);
}

bool Object::destroyed() const {
  for (const Object* o = this; o; o = o->parent_)
    if (o->destroyed_) return true;
  return false;
}

Object& Object::addChild(std::unique_ptr<Object> child) {
  child->parent_ = this;
  children_.push_back(std::move(child));
  return *children_.back();
}

std::unique_ptr<Object> Object::detach(Object& child) {
  for (auto it = children_.begin(); it != children_.end(); ++it) {
    if (it->get() != &child) continue;
    // Moved out first, because erasing the slot would otherwise free the child.
    std::unique_ptr<Object> detached = std::move(*it);
    children_.erase(it);
    detached->parent_ = nullptr;
    return detached;
  }
  return nullptr;
}

std::string Object::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

platform::Component* Object::component(std::string_view type) const {
  for (const ComponentSlot& slot : components_)
    if (slot.info->name == type) return slot.component.get();
  return nullptr;
}

// Adding a part a second time frees the earlier one, so pointers to it must not outlive the call.
// The same holds for the add methods below.
TextPart& Object::addText() { return *(text_ = std::make_unique<TextPart>(*this)); }
ButtonPart& Object::addButton() { return *(button_ = std::make_unique<ButtonPart>(*this)); }
SliderPart& Object::addSlider() { return *(slider_ = std::make_unique<SliderPart>(*this)); }
TogglePart& Object::addToggle() { return *(toggle_ = std::make_unique<TogglePart>(*this)); }
ImagePart& Object::addImage() { return *(image_ = std::make_unique<ImagePart>(*this)); }
AnimatorPart& Object::addAnimator() { return *(animator_ = std::make_unique<AnimatorPart>(*this)); }
ParticlePart& Object::addParticles(std::uint32_t seed) {
  return *(particles_ = std::make_unique<ParticlePart>(*this, seed));
}
AudioPart& Object::addAudio() {
  return *(audio_ = std::make_unique<AudioPart>(*this, world_.audioSink()));
}

GraphPart& Object::addGraph() { return *(graph_ = std::make_unique<GraphPart>(*this)); }

}  // namespace engine
