#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ads.h"
#include "platform/resources.h"
#include "platform/scene_object.h"
#include "platform/task.h"

namespace platform {

class Component;

// Where a saved file went, or why it could not be saved: a sentence for the learner.
struct SaveOutcome {
  std::string path;
  std::string problem;
  bool saved() const { return problem.empty(); }
};

// What the device around the app offers, and what the learner has asked of it, as the backend
// reports it. A window can close; a page of the browser stays until its tab is closed. Neither
// has a store to rate the app in: that is a phone's. A learner who asks the system for less motion
// gets backdrops that stand still and fades cut short; a lesson's own animations stay, as they are
// the experiment. A page is taken to be worked by a finger on a touch screen, a window by a
// mouse.
struct Surroundings {
  bool canQuit = true;
  bool opensStore = false;
  bool reducedMotion = false;
  bool touchScreen = false;
};

// The engine's services as the app's components see them.
class World {
 public:
  virtual ~World() = default;

  // The first object named so that is active in the hierarchy: objects kept across loads first,
  // then the scene, depth-first in file order. Null when there is none.
  virtual SceneObject* find(std::string_view name) const = 0;
  virtual std::vector<SceneObject*> findWithTag(std::string_view tag) const = 0;

  virtual const std::string& activeSceneName() const = 0;
  virtual bool sceneExists(std::string_view name) const = 0;
  // Replaces the scene at the end of the frame.
  virtual void loadScene(std::string_view name) = 0;
  // Replaces the scene once its load has completed, a frame or more later.
  virtual void loadSceneAsync(std::string_view name) = 0;
  // The scene that will probably be shown next: a backend may prepare its pictures. Changes
  // nothing that the app sees.
  virtual void prepareScene(std::string_view name) = 0;

  virtual float time() const = 0;  // seconds of the frame clock since the app started
  virtual int randomRange(int minInclusive, int maxInclusive) = 0;
  virtual const Surroundings& surroundings() const = 0;
  // Whether the learner has pressed a key since the last press of the pointer.
  virtual bool keysInUse() const = 0;
  virtual void quit() = 0;
  // An absolute address ("market://…"), or a page shipped with the app by its file name
  // ("teacher-notes.html"), which each backend opens from where it keeps the app's files.
  virtual void openUrl(const std::string& url) = 0;
  virtual void debugLog(const std::string& line) = 0;

  // Null when the resource store has no such resource.
  virtual const Clip* loadClip(std::string_view path) = 0;
  virtual const Sprite* loadSprite(std::string_view path) = 0;

  virtual AdNetwork& ads() = 0;

  // Writes a new file into the learner's documents folder under `name` ("Syringe notebook.csv"),
  // or under "Syringe notebook (2).csv" and so on where an earlier file has the name: never over
  // one. All or nothing: a save that fails leaves no file behind.
  virtual SaveOutcome saveDocument(std::string_view name, std::string_view contents) = 0;
  // Reads a text aloud in place of the one being read, if any. While reading aloud is off the
  // text is only kept, and read from its start once reading aloud comes on. Empty: nothing.
  virtual void speak(const std::string& words) = 0;
  // Reads a text once the one being read is done, as a part of it: a new text or a stop ends
  // both. With no text being read, it is read as speak reads it.
  virtual void speakNext(const std::string& words) = 0;
  virtual void stopSpeaking() = 0;  // ends the reading and forgets the text
  virtual void setReadingAloud(bool on) = 0;
  // Classroom mode, for a class watching one screen: no advertisement, no wait on the loading
  // scene, larger board text and a Next that does not wait for the typing.
  virtual bool classroom() const = 0;
  virtual void setClassroom(bool on) = 0;

  virtual void startTask(Component& owner, Task task) = 0;
  virtual void stopTasks(Component& owner) = 0;
};

}  // namespace platform
