#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/keyboard.h"
#include "engine/object.h"
#include "engine/observer.h"
#include "engine/resources.h"
#include "engine/scene_file.h"
#include "engine/scheduler.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace engine {

// The runtime: the loaded scene and the objects kept across loads, the frame loop, the clock,
// the timed tasks and the engine services of platform::World.
//
// One frame, in this order:
//   1. input: taps, slider moves and toggle changes run their bindings (before frame() is called);
//   2. scene starts of components that are active and have not started, in scene order;
//   3. frame ticks of every active started component, in scene order;
//   4. timed tasks whose wait is over, in start order;
//   5. destroyed objects go; a scene load that was asked for replaces the scene;
//   6. the clock advances by the frame time, and animators, particles and audio with it.
// Scene order is depth-first in file order, objects kept across loads first.
class World final : public platform::World, private AudioSink {
 public:
  World(const platform::Registry& registry, SceneCatalog& catalog, ResourceStore& resources,
        platform::AdNetwork& ads, std::uint32_t seed);
  ~World() override;
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // platform::World
  // Asserts in debug builds that some component declares the name as an expectation.
  platform::SceneObject* find(std::string_view name) const override;
  // The same without the assertion, for the driver, which names any object.
  Object* findActive(std::string_view name) const;
  std::vector<platform::SceneObject*> findWithTag(std::string_view tag) const override;
  const std::string& activeSceneName() const override { return sceneName_; }
  bool sceneExists(std::string_view name) const override;
  void loadScene(std::string_view name) override;
  void loadSceneAsync(std::string_view name) override;
  void prepareScene(std::string_view name) override { preparation_ = std::string(name); }
  float time() const override { return clock_; }
  // The same clock, undrifted and without the float's loss of precision over long runs.
  double elapsed() const { return elapsed_; }
  int randomRange(int minInclusive, int maxInclusive) override;
  const platform::Surroundings& surroundings() const override { return surroundings_; }
  bool keysInUse() const override { return keyboard_->inUse(); }
  // The backend's report; the desktop window keeps the defaults.
  void setSurroundings(const platform::Surroundings& surroundings) { surroundings_ = surroundings; }
  void quit() override;
  void openUrl(const std::string& url) override;
  void debugLog(const std::string& line) override;
  const platform::Clip* loadClip(std::string_view path) override;
  const platform::Sprite* loadSprite(std::string_view path) override;
  platform::AdNetwork& ads() override { return ads_; }
  // Told to every observer; without a saver the build cannot save at all.
  platform::SaveOutcome saveDocument(std::string_view name, std::string_view contents) override;
  // A scene's reading ends with it.
  void speak(const std::string& words) override;
  void speakNext(const std::string& words) override;
  void stopSpeaking() override;
  void setReadingAloud(bool on) override;
  bool classroom() const override { return classroom_; }
  // Told to every observer when it changes.
  void setClassroom(bool on) override;
  // The text being read aloud now, any text to read after it joined on, or null.
  const std::string* speech() const { return speaking_ ? &words_ : nullptr; }
  void startTask(platform::Component& owner, platform::Task task) override;
  void stopTasks(platform::Component& owner) override;

  // Replaces the scene at once (outside a frame). Returns the loader's message on failure.
  std::optional<std::string> replaceScene(std::string_view name);
  void frame(float seconds);

  // Input of step 1. Each returns why it was ignored, or nothing when it took effect. A tap
  // `at` a point is a pointer's, which reaches the object where it is uncovered there: a dim
  // beside its panel.
  std::optional<std::string> tap(Object& object, std::optional<platform::Vector2> at = {});
  std::optional<std::string> slide(Object& object, float value);
  // The end of a press on a button that a key held down: its release bindings run.
  std::optional<std::string> release(Object& object);
  // Why a person could not reach the object now (not shown, covered at its centre or at the
  // point given), or nothing.
  std::optional<std::string> reachable(const Object& object,
                                       std::optional<platform::Vector2> at = {}) const;
  Keyboard& keyboard() { return *keyboard_; }
  const Keyboard& keyboard() const { return *keyboard_; }
  // Whether something drawn over the scene (an advertisement) takes all input now; only the
  // overlay's own controls are reachable then.
  std::function<bool()> covered;
  // Writes the files that components save (platform I/O, which the app gives the world).
  std::function<platform::SaveOutcome(std::string_view name, std::string_view contents)> saver;
  // Main-thread work queued from other threads; runs at the start of every frame.
  std::function<void()> beforeFrame;

  // An overlay over everything, built from a prefab (the advertisement card); one at a time.
  std::optional<std::string> showOverlay(const std::string& prefab);
  void hideOverlay();
  Object* overlay() const { return overlay_.get(); }

  void addObserver(Observer& observer) { observers_.push_back(&observer); }
  void removeObserver(Observer& observer);
  // Something failed while the app ran (a scene refused inside a frame, the data folder gone):
  // said on standard error and to every observer.
  void failed(const std::string& error);

  // Finds an object by name, or by path from the root where the name holds a "/".
  Object* lookup(std::string_view nameOrPath) const;
  // Roots in scene order: objects kept across loads first, then the scene's.
  std::vector<Object*> roots() const;
  void forEachObject(const std::function<void(Object&)>& visit) const;
  std::uint64_t frameCount() const { return frame_; }
  bool quitRequested() const { return quitRequested_; }
  const std::string& pendingLoad() const;
  const platform::Registry& registry() const { return registry_; }
  SceneCatalog& catalog() { return catalog_; }
  ResourceStore& resources() { return resources_; }
  // The scene last named by prepareScene, once: for the backend, which asks every frame.
  std::optional<std::string> takeScenePreparation() { return std::exchange(preparation_, {}); }
  std::size_t taskCount() const { return scheduler_.size(); }
  bool hasTasks(const platform::Component& owner) const { return scheduler_.owns(owner); }
  // Every live task belongs to a component of an object that is active and not destroyed.
  bool tasksBelongToLiveComponents() const;

  // For objects: bookkeeping of ids, deactivation and destruction.
  std::uint64_t nextObjectId() { return ++lastId_; }
  void registerObject(Object& object) { live_[object.id()] = &object; }
  void unregisterObject(Object& object);
  void endTasksBelow(Object& object);
  void markDestroyed(Object& object);
  AudioSink& audioSink() { return *this; }
  void invoke(const Binding& binding, const platform::Argument& value);

 private:
  void startComponents();
  // The first object named so, active or not: where a lookup points.
  Object* findAny(std::string_view name) const;
  // Points the lookups of the components below `root` at their objects, as they are placed.
  void fillLookups(Object& root);
  void tickComponents();
  void removeDestroyed();
  void applyLoad();
  void advanceParts(float seconds);
  void applyOverlay();
  void free(std::unique_ptr<Object> object);
  void collectPersistent(std::vector<std::unique_ptr<Object>>& from);

  void startSpeech();
  void endSpeech();

  void oneShot(const AudioPart& channel, const platform::Clip& clip, float volume) override;
  void started(const AudioPart& channel) override;
  void stopped(const AudioPart& channel) override;

  const platform::Registry& registry_;
  SceneCatalog& catalog_;
  ResourceStore& resources_;
  platform::AdNetwork& ads_;
  std::mt19937 random_;
  Scheduler scheduler_;
  std::vector<Observer*> observers_;
  std::unique_ptr<Keyboard> keyboard_;

  std::vector<std::unique_ptr<Object>> persistent_;
  std::vector<std::unique_ptr<Object>> scene_;
  std::unique_ptr<Object> overlay_;
  std::optional<std::string> overlayRequest_;  // a prefab to show, or "" to hide
  std::unordered_map<std::uint64_t, Object*> live_;
  std::uint64_t lastId_ = 0;
  std::string sceneName_;
  std::string loadRequest_;   // asked for this frame; replaces at its end
  std::string asyncRequest_;  // completes at the end of a later frame
  std::uint64_t asyncFrame_ = 0;
  std::optional<std::string> preparation_;
  bool inFrame_ = false;
  bool destroyedPending_ = false;
  bool quitRequested_ = false;
  platform::Surroundings surroundings_;
  // The clock is a float, as components see it, taken from a double sum of the frame times so
  // that it neither drifts (30 frames of 1/60 s are 0.5 s) nor stops after days of running.
  double elapsed_ = 0;
  float clock_ = 0;
  std::uint64_t frame_ = 0;
  bool sceneShown_ = false;  // the scene has had a frame since it was loaded
  std::string words_;        // the text to read aloud, kept while reading aloud is off
  bool readingAloud_ = false;
  bool classroom_ = false;
  bool speaking_ = false;
};

}  // namespace engine
