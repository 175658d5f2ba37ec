/*
 * Owns the object trees of the running app (kept objects, the scene and an overlay) and moves them
 * on frame by frame. Within a frame, components start and tick and tasks resume; then come the
 * removals, the overlay and the scene load that were asked for meanwhile. The flag inFrame_ makes
 * such requests wait, and input sets it too, through InputStep. Sound, speech, saving and errors
 * are passed to the observers. Lookups are filled straight after a scene or prefab is built,
 * before its components run.
 */
#include "engine/world.h"

#include <algorithm>
#include <cassert>
#include <iostream>
#include <set>

#include "engine/layout.h"
#include "engine/random.h"

namespace engine {
namespace {

// Input is the first step of the coming frame: what it asks of the scene (a load, an overlay)
// happens at that frame's end, never while the control that asked is still being handled.
class InputStep {
 public:
  // The earlier value comes back at the end, so that input handled inside a frame does not end the
  // frame's hold on loads and overlays.
  explicit InputStep(bool& inFrame) : inFrame_(inFrame), was_(inFrame) { inFrame_ = true; }
  ~InputStep() { inFrame_ = was_; }
  InputStep(const InputStep&) = delete;
  InputStep& operator=(const InputStep&) = delete;

 private:
  bool& inFrame_;
  bool was_;
};

// A parent is visited before its children, so children that the visit itself adds are walked too.
// The list is read afresh at each step, because adding to it may move its contents.
void walk(Object& object, const std::function<void(Object&)>& visit) {
  visit(object);
  // Children may be added while walking (never removed: removal waits for the end of the frame).
  for (std::size_t i = 0; i < object.children().size(); ++i) walk(*object.children()[i], visit);
}

// The first object named so, active in the hierarchy, depth-first from `object`.
Object* search(Object& object, std::string_view name) {
  // An inactive object ends the search below it, so the object's own flag is enough: whatever is
  // reached has active parents up to where the search began.
  if (!object.activeSelf() || object.destroyed()) return nullptr;
  if (object.name() == name) return &object;
  for (const auto& child : object.children())
    if (Object* found = search(*child, name)) return found;
  return nullptr;
}

Object* findIn(const std::vector<std::unique_ptr<Object>>& roots, std::string_view name) {
  for (const auto& root : roots)
    if (Object* found = search(*root, name)) return found;
  return nullptr;
}

// The first object named so, active or not, depth-first from `object`.
Object* searchAll(Object& object, std::string_view name) {
  // What lies below a destroyed object is passed over with it.
  if (object.destroyed()) return nullptr;
  if (object.name() == name) return &object;
  for (const auto& child : object.children())
    if (Object* found = searchAll(*child, name)) return found;
  return nullptr;
}

}  // namespace

World::World(const platform::Registry& registry, SceneCatalog& catalog, ResourceStore& resources,
             platform::AdNetwork& ads, std::uint32_t seed)
    : registry_(registry),
      catalog_(catalog),
      resources_(resources),
      ads_(ads),
      random_(seed),
      keyboard_(std::make_unique<Keyboard>(*this)) {}

World::~World() {
  // Emptied by hand, so that the keyboard and the objects go while the other members, such as the
  // scheduler and live_, still exist. Observers are not told, since this does not go through free.
  keyboard_.reset();
  overlay_.reset();
  scene_.clear();
  persistent_.clear();
}

platform::SceneObject* World::find(std::string_view name) const {
  // A component finds only what it declared, so that the scene's check at load has seen it.
  assert(registry_.declares(name) && "find of an object that no component declares");
  // Where NDEBUG removes the assertion, a name that was not declared is simply looked up.
  return findActive(name);
}

// Kept objects come first, so that one that lived on wins over its duplicate in a newly loaded
// scene. The overlay comes last.
Object* World::findActive(std::string_view name) const {
  if (Object* found = findIn(persistent_, name)) return found;
  if (Object* found = findIn(scene_, name)) return found;
  return overlay_ ? search(*overlay_, name) : nullptr;
}

Object* World::findAny(std::string_view name) const {
  for (const auto* roots : {&persistent_, &scene_})
    for (const auto& root : *roots)
      if (Object* found = searchAll(*root, name)) return found;
  return overlay_ ? searchAll(*overlay_, name) : nullptr;
}

void World::fillLookups(Object& root) {
  walk(root, [&](Object& o) {
    for (const ComponentSlot& slot : o.components()) {
      for (const platform::Expectation& expectation : slot.info->expects) {
        // An expectation without a fill function only declares the object; there is nothing to
        // hand over.
        if (!expectation.fill) continue;
        Object* found = findAny(expectation.object);
        if (!found && expectation.optional) continue;
        // The scene's check at load refused a scene without it.
        assert(found && "a lookup that the scene does not hold");
        // Still tested, because a build without assertions would otherwise pass a null object on.
        if (found) expectation.fill(*slot.component, *found);
      }
    }
  });
}

std::vector<platform::SceneObject*> World::findWithTag(std::string_view tag) const {
  std::vector<platform::SceneObject*> found;
  forEachObject([&](Object& o) {
    if (o.tag() == tag && o.activeInHierarchy() && !o.destroyed()) found.push_back(&o);
  });
  return found;
}

Object* World::lookup(std::string_view nameOrPath) const {
  // A plain name finds only active objects, while a path finds inactive ones as well.
  if (nameOrPath.find('/') == std::string_view::npos) return findActive(nameOrPath);
  Object* found = nullptr;
  forEachObject([&](Object& o) {
    // The walk cannot be stopped early, so the first match is held and the rest are passed over.
    if (!found && !o.destroyed() && o.path() == nameOrPath) found = &o;
  });
  return found;
}

std::vector<Object*> World::roots() const {
  std::vector<Object*> roots;
  for (const auto& o : persistent_) roots.push_back(o.get());
  for (const auto& o : scene_) roots.push_back(o.get());
  if (overlay_) roots.push_back(overlay_.get());
  return roots;
}

void World::forEachObject(const std::function<void(Object&)>& visit) const {
  // Walks a copy of the list of roots, so a root added by the visit does not disturb the loop; it
  // is met on the next walk.
  for (Object* root : roots()) walk(*root, visit);
}

bool World::sceneExists(std::string_view name) const { return catalog_.exists(name); }

void World::loadScene(std::string_view name) {
  // Outside a frame the scene changes before this returns. Inside one the name waits for
  // applyLoad, and a later request replaces an earlier one.
  if (!inFrame_) {
    if (auto error = replaceScene(name)) failed(*error);
    return;
  }
  loadRequest_ = std::string(name);
}

void World::loadSceneAsync(std::string_view name) {
  asyncRequest_ = std::string(name);
  // applyLoad waits until the frame count has passed this, so the load takes effect at the end of
  // a later frame, even when it was asked for outside one.
  asyncFrame_ = frame_;
}

const std::string& World::pendingLoad() const {
  // The direct request comes first, as it does in applyLoad.
  return loadRequest_.empty() ? asyncRequest_ : loadRequest_;
}

int World::randomRange(int minInclusive, int maxInclusive) {
  // A reversed range gives its lower argument instead of reaching the generator, whose state stays
  // as it was.
  if (maxInclusive < minInclusive) return minInclusive;
  return uniformInt(random_, minInclusive, maxInclusive);
}

void World::quit() {
  quitRequested_ = true;
  for (Observer* o : observers_) o->quit();
}

void World::openUrl(const std::string& url) {
  for (Observer* o : observers_) o->openUrl(url);
}

platform::SaveOutcome World::saveDocument(std::string_view name, std::string_view contents) {
  // Without a saver the outcome carries a message instead, and the observers hear of it in the
  // same way.
  platform::SaveOutcome outcome =
      saver ? saver(name, contents)
            : platform::SaveOutcome{"", "Saving is not available in this version of the app."};
  for (Observer* o : observers_) o->saved(outcome);
  return outcome;
}

void World::debugLog(const std::string& line) {
  for (Observer* o : observers_) o->debugLog(line);
}

void World::speak(const std::string& words) {
  endSpeech();
  // The words are kept even while reading aloud is off, so that turning it on can start them.
  words_ = words;
  if (readingAloud_) startSpeech();
}

void World::speakNext(const std::string& words) {
  if (words.empty()) return;
  // With nothing held there is nothing to continue, so this begins a speech of its own.
  if (words_.empty()) {
    speak(words);
    return;
  }
  words_ += ' ' + words;
  if (!speaking_) return;
  // Observers get the added words alone; they had the earlier ones when the speech started.
  for (Observer* o : observers_) o->speechContinued(words);
}

void World::stopSpeaking() {
  endSpeech();
  words_.clear();
}

void World::setReadingAloud(bool on) {
  if (on == readingAloud_) return;
  readingAloud_ = on;
  if (on) {
    startSpeech();
  } else {
    // The words stay, so turning reading on again reads them from the beginning; stopSpeaking is
    // what forgets them.
    endSpeech();
  }
}

void World::setClassroom(bool on) {
  if (on == classroom_) return;
  classroom_ = on;
  for (Observer* o : observers_) o->classroomChanged(on);
}

void World::startSpeech() {
  if (words_.empty()) return;
  speaking_ = true;
  for (Observer* o : observers_) o->speechStarted(words_);
}

void World::endSpeech() {
  // Clearing the flag while testing it reports each started speech as stopped once, however often
  // this is called.
  if (!std::exchange(speaking_, false)) return;
  for (Observer* o : observers_) o->speechStopped();
}

// A component loads only what it declared, so that the check at start has seen it.
const platform::Clip* World::loadClip(std::string_view path) {
  assert(registry_.loadsResource(path) && "a clip that no component declares");
  return resources_.clip(path);
}
const platform::Sprite* World::loadSprite(std::string_view path) {
  assert(registry_.loadsResource(path) && "a sprite that no component declares");
  return resources_.sprite(path);
}

void World::startTask(platform::Component& owner, platform::Task task) {
  auto& object = static_cast<Object&>(owner.object());
  // A task of a component that is gone or inactive would never run; it is not started.
  if (object.destroyed() || !object.activeInHierarchy()) return;
  scheduler_.start(owner, std::move(task), clock_, frame_);
}

void World::stopTasks(platform::Component& owner) { scheduler_.stop(owner); }

void World::endTasksBelow(Object& object) {
  walk(object, [&](Object& o) {
    for (ComponentSlot& slot : o.components()) scheduler_.stop(*slot.component);
  });
}

std::optional<std::string> World::showOverlay(const std::string& prefab) {
  // Loaded here to find an error while the caller can still be told; the data is not used, and
  // applyOverlay loads the prefab again.
  auto loaded = catalog_.loadPrefab(prefab);
  if (auto* message = std::get_if<std::string>(&loaded)) return *message;
  // Objects never come or go in the middle of a pass over them: inside a frame, at its end.
  overlayRequest_ = prefab;
  if (!inFrame_) applyOverlay();
  return std::nullopt;
}

void World::hideOverlay() {
  // An empty name asks for no overlay, while an unset request asks for no change. Within a frame
  // the last call counts, so a hide after a show leaves nothing showing.
  overlayRequest_ = "";
  if (!inFrame_) applyOverlay();
}

void World::applyOverlay() {
  if (!overlayRequest_) return;
  std::string prefab = *std::exchange(overlayRequest_, std::nullopt);
  // The old overlay goes before the new one is built, even when both come from the same prefab.
  if (overlay_) free(std::move(overlay_));
  if (prefab.empty()) return;
  auto loaded = catalog_.loadPrefab(prefab);
  // showOverlay accepts a prefab only after loading it once, so data is expected here rather than
  // a message. Only the first root is kept.
  auto built = buildScene(*std::get<std::shared_ptr<const SceneData>>(loaded), *this);
  overlay_ = std::move(built.front());
  fillLookups(*overlay_);
}

// A check on the scheduler: false as soon as one task belongs to a component that is destroyed,
// inactive or gone.
bool World::tasksBelongToLiveComponents() const {
  std::set<const platform::Component*> live;
  forEachObject([&](Object& o) {
    if (!o.activeInHierarchy() || o.destroyed()) return;
    for (const ComponentSlot& slot : o.components()) live.insert(slot.component.get());
  });
  for (const platform::Component* owner : scheduler_.owners())
    if (!live.contains(owner)) return false;
  return true;
}

// Only notes that there is something to remove; removeDestroyed finds the objects by their own
// marks.
void World::markDestroyed(Object&) { destroyedPending_ = true; }

// From here on, a binding that names this id finds no target in invoke.
void World::unregisterObject(Object& object) { live_.erase(object.id()); }

void World::removeObserver(Observer& observer) { std::erase(observers_, &observer); }

std::optional<std::string> World::replaceScene(std::string_view name) {
  // Loaded before anything is touched, so that a scene that cannot be loaded leaves the old one
  // running.
  auto loaded = catalog_.load(name);
  if (auto* message = std::get_if<std::string>(&loaded)) return *message;
  auto data = std::get<std::shared_ptr<const SceneData>>(loaded);
  stopSpeaking();
  // Has to come before the tasks are ended and the scene is freed, or the kept objects would lose
  // their tasks and go with it.
  collectPersistent(scene_);
  for (auto& root : scene_) endTasksBelow(*root);
  // Moved out first, so that a search made while the old objects are freed does not find them in
  // the scene.
  auto old = std::move(scene_);
  scene_.clear();
  for (auto& root : old) free(std::move(root));
  sceneName_ = data->name;
  scene_ = buildScene(*data, *this);
  // Before anything can call into the new components, not only once they start.
  for (auto& root : scene_) fillLookups(*root);
  // Until the next frame begins, reachable refuses input to the new scene.
  sceneShown_ = false;
  // Told last, when the new objects exist and their lookups are filled.
  for (Observer* o : observers_) o->sceneLoaded(sceneName_);
  return std::nullopt;
}

// Objects marked to live on move out of the scene before it goes, keeping their place in order.
void World::collectPersistent(std::vector<std::unique_ptr<Object>>& from) {
  // Gathered first and moved afterwards, because detaching an object during the walk would change
  // the list being walked.
  std::vector<Object*> marked;
  for (auto& root : from)
    walk(*root, [&](Object& o) {
      if (o.persistent() && !o.destroyed()) marked.push_back(&o);
    });
  for (Object* o : marked) {
    // A marked object below another marked object moves with it.
    bool underMarked = false;
    for (Object* p = o->parent(); p; p = p->parent()) underMarked = underMarked || p->persistent();
    if (underMarked) continue;
    if (o->parent()) {
      // The object becomes a root of its own; the rest of the tree it hung in stays behind and
      // goes with the scene.
      persistent_.push_back(o->parent()->detach(*o));
    } else {
      auto it = std::find_if(from.begin(), from.end(), [&](auto& r) { return r.get() == o; });
      persistent_.push_back(std::move(*it));
      from.erase(it);
    }
  }
}

void World::free(std::unique_ptr<Object> object) {
  // Tasks end and observers hear of each object while the whole tree still exists, so that they
  // can still read it.
  walk(*object, [&](Object& o) {
    for (ComponentSlot& slot : o.components()) scheduler_.stop(*slot.component);
    for (Observer* observer : observers_) observer->objectGone(o);
  });
  object.reset();
}

void World::frame(float seconds) {
  sceneShown_ = true;
  // Runs before the flag is set, so a load asked for here happens at once and the frame goes on
  // with the new scene.
  if (beforeFrame) beforeFrame();
  inFrame_ = true;
  startComponents();
  tickComponents();
  // Tasks see the time at which the frame began, as its seconds are added further down.
  scheduler_.resume(clock_, frame_);
  inFrame_ = false;
  // Removal comes before the load, so that objects destroyed in this frame are gone when the kept
  // ones are collected. The load comes after the overlay and is the last to change the trees.
  removeDestroyed();
  applyOverlay();
  applyLoad();
  elapsed_ += seconds;
  clock_ = static_cast<float>(elapsed_);
  advanceParts(seconds);
  // Counted after applyLoad, so that a request made during this frame is not yet older than the
  // frame.
  ++frame_;
  keyboard_->settle();
}

void World::startComponents() {
  // A scene start may activate objects whose components then start in the same step.
  for (int pass = 0; pass < 16; ++pass) {
    // Gathered first and started afterwards, as sceneStart may add or activate objects. Those are
    // found by the next pass; after 16 passes the rest wait for the next frame, so a chain of
    // starts cannot hang this one.
    std::vector<std::pair<Object*, std::size_t>> due;
    forEachObject([&](Object& o) {
      if (!o.activeInHierarchy() || o.destroyed()) return;
      for (std::size_t i = 0; i < o.components().size(); ++i)
        if (!o.components()[i].started) due.emplace_back(&o, i);
      if (AudioPart* audio = o.audioPart(); audio && audio->playOnAwake) {
        // Cleared so that the sound starts once, when its object is first found active, and not
        // again each time it is reactivated.
        audio->playOnAwake = false;
        audio->play();
      }
    });
    if (due.empty()) return;
    for (auto [object, index] : due) {
      // A component started earlier in this pass may have switched this object off or destroyed
      // it. One switched off is not marked as started, so it starts once it is active again.
      if (!object->activeInHierarchy() || object->destroyed()) continue;
      ComponentSlot& slot = object->components()[index];
      if (slot.started) continue;
      slot.started = true;
      slot.component->sceneStart();
    }
  }
}

void World::tickComponents() {
  std::vector<std::pair<Object*, std::size_t>> due;
  forEachObject([&](Object& o) {
    if (!o.activeInHierarchy() || o.destroyed()) return;
    // A component that becomes active during the ticks has not started yet and waits for the next
    // frame. The list is gathered first, because a tick may change the tree.
    for (std::size_t i = 0; i < o.components().size(); ++i)
      if (o.components()[i].started) due.emplace_back(&o, i);
  });
  for (auto [object, index] : due) {
    if (!object->activeInHierarchy() || object->destroyed()) continue;
    object->components()[index].component->frameTick();
  }
}

void World::removeDestroyed() {
  if (!destroyedPending_) return;
  // Cleared before the sweep, so that an object marked while others are being freed is taken in
  // the next frame.
  destroyedPending_ = false;
  auto sweep = [&](std::vector<std::unique_ptr<Object>>& roots) {
    // Marked roots leave the list before the walk, so each object found by it has a parent to
    // detach from.
    std::vector<std::unique_ptr<Object>> doomed;
    for (auto it = roots.begin(); it != roots.end();) {
      if ((*it)->markedDestroyed()) {
        doomed.push_back(std::move(*it));
        it = roots.erase(it);
      } else {
        ++it;
      }
    }
    std::vector<Object*> inner;
    for (auto& root : roots)
      walk(*root, [&](Object& o) {
        if (o.markedDestroyed()) inner.push_back(&o);
      });
    // Detached after the walk, which must not lose children under its feet. An object whose parent
    // is destroyed too is left in place and goes with that parent.
    for (Object* o : inner)
      if (!o->parent()->destroyed()) doomed.push_back(o->parent()->detach(*o));
    for (auto& o : doomed) free(std::move(o));
  };
  sweep(persistent_);
  sweep(scene_);
}

void World::applyLoad() {
  std::string name = std::exchange(loadRequest_, "");
  // A load asked for in frame 10 is passed over at the end of frame 10, as 10 > 10 fails, and made
  // at the end of frame 11. A direct load goes first and leaves the other request waiting for a
  // later frame.
  if (name.empty() && !asyncRequest_.empty() && frame_ > asyncFrame_)
    name = std::exchange(asyncRequest_, "");
  if (name.empty()) return;
  if (auto error = replaceScene(name)) failed(*error);
}

void World::failed(const std::string& error) {
  std::cerr << "gaslaws: " << error << "\n";
  for (Observer* o : observers_) o->error(error);
}

void World::advanceParts(float seconds) {
  forEachObject([&](Object& o) {
    // Parts of an inactive object stand still and go on from the same point when it is active
    // again.
    if (!o.activeInHierarchy()) return;
    if (AnimatorPart* a = o.animatorPart()) a->advance(seconds);
    if (ParticlePart* p = o.particlePart()) p->advance(seconds);
    if (AudioPart* a = o.audioPart()) a->advance(seconds);
  });
}

// An empty result means that input can reach the object; otherwise the text says why not.
std::optional<std::string> World::reachable(const Object& object,
                                            std::optional<platform::Vector2> at) const {
  bool onOverlay = false;
  for (const Object* o = &object; o; o = o->parent()) onOverlay = onOverlay || o == overlay_.get();
  // What covers the scene does not cover the overlay, so controls on the overlay still take input.
  if (!onOverlay && covered && covered()) return "covered by an advertisement";
  if (!object.activeInHierarchy() || object.destroyed()) return "not active";
  if (!sceneShown_) return "the scene has not been shown yet";
  // A person taps what is on top: another control or a blocking picture over this one wins.
  Rect rect = rectOf(object);
  // An object without an area has no point to test, so nothing can be said to lie over it.
  if (rect.empty()) return std::nullopt;
  Object* top = inputAt(*this, at.value_or(rect.centre()));
  // A hit on something inside the object, such as the label of a button, counts as a hit on the
  // object itself.
  for (Object* o = top; o; o = o->parent())
    if (o == &object) return std::nullopt;
  if (top) return "covered by " + top->name();
  return std::nullopt;
}

std::optional<std::string> World::tap(Object& object, std::optional<platform::Vector2> at) {
  if (auto reason = reachable(object, at)) return reason;
  // Held until the bindings have run, so that a load one of them asks for does not free this
  // object in the middle of the loop.
  InputStep step(inFrame_);
  if (ButtonPart* button = object.buttonPart()) {
    if (!button->interactable()) return "not interactable";
    auto bindings = button->onClick;  // a binding may load a scene or change the list
    for (const Binding& b : bindings) invoke(b, std::monostate{});
    return std::nullopt;
  }
  if (TogglePart* toggle = object.togglePart()) {
    if (!toggle->interactable()) return "not interactable";
    // Changed before the bindings run, so they find the new state in the toggle as well as in
    // their argument.
    toggle->on = !toggle->on;
    auto bindings = toggle->onValueChanged;
    for (const Binding& b : bindings) invoke(b, toggle->on);
    return std::nullopt;
  }
  return "no button or toggle";
}

std::optional<std::string> World::slide(Object& object, float value) {
  if (auto reason = reachable(object)) return reason;
  InputStep step(inFrame_);
  SliderPart* slider = object.sliderPart();
  if (!slider) return "no slider";
  if (!slider->interactable()) return "not interactable";
  float next = slider->constrain(value);
  // A value that constrain brings back to the current one counts as success but runs no bindings.
  if (next == slider->current) return std::nullopt;
  slider->current = next;
  slider->arrange();
  auto bindings = slider->onValueChanged;
  for (const Binding& b : bindings) invoke(b, next);
  return std::nullopt;
}

std::optional<std::string> World::release(Object& object) {
  if (auto reason = reachable(object)) return reason;
  InputStep step(inFrame_);
  ButtonPart* button = object.buttonPart();
  if (!button) return "no button";
  // Copied for the same reason as in tap: a binding may change the list it is called from.
  auto bindings = button->onRelease;
  for (const Binding& b : bindings) invoke(b, std::monostate{});
  return std::nullopt;
}

void World::invoke(const Binding& binding, const platform::Argument& value) {
  const platform::OperationInfo& operation = *binding.operation;
  // An argument fixed in the binding wins over the control's own value. A toggle switched on
  // passes true only where the binding carries none.
  const platform::Argument& argument =
      std::holds_alternative<std::monostate>(binding.argument) ? value : binding.argument;
  using platform::ArgumentKind;
  bool fits =
      operation.argument == ArgumentKind::None ||
      (operation.argument == ArgumentKind::Number && std::holds_alternative<float>(argument)) ||
      (operation.argument == ArgumentKind::Text && std::holds_alternative<std::string>(argument)) ||
      (operation.argument == ArgumentKind::Flag && std::holds_alternative<bool>(argument));
  // An argument of the wrong kind drops the call without a message, and the control's other
  // bindings still run.
  if (!fits) return;
  const platform::Argument& passed =
      operation.argument == ArgumentKind::None ? platform::Argument{} : argument;
  // A class-level operation (a sound cue) needs no instance: it runs even where the object that
  // carried it in the scene file has gone, as a duplicate of a kept object does.
  if (operation.classLevel) {
    operation.invoke(nullptr, passed);
    return;
  }
  // Bindings hold an id rather than a pointer, so a target that has gone is simply not found.
  auto found = live_.find(binding.target);
  if (found == live_.end() || found->second->destroyed()) return;
  if (platform::Component* component = found->second->component(binding.component))
    operation.invoke(component, passed);
}

// This and the two below pass on what a channel does; the observers are the ones to act on it.
void World::oneShot(const AudioPart& channel, const platform::Clip& clip, float volume) {
  for (Observer* o : observers_) o->oneShot(channel, clip, volume);
}
void World::started(const AudioPart& channel) {
  for (Observer* o : observers_) o->started(channel);
}
void World::stopped(const AudioPart& channel) {
  for (Observer* o : observers_) o->stopped(channel);
}

}  // namespace engine
