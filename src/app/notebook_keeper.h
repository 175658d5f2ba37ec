#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/kept_notebook.h"
#include "app/kept_store.h"
#include "engine/observer.h"
#include "engine/world.h"
#include "lessons/lab_notebook.h"

// Keeps the app's notebook and its Classroom switch from one run to the next in a store, and is
// the store's one writer.
// Made before the first scene: it reads what the store holds at once, puts the switch into the
// world then and the trials into the notebook when the notebook's scene is loaded, and writes
// the whole store again after every change of either.
// What it cannot read is set aside in the store and said, never lost or taken for an empty
// notebook; what it cannot write is said, and the app goes on.
// What the desktop's keeper says goes to standard error: "gaslaws: The kept notebook …".
void sayOnStandardError(const std::string& sentence);

class NotebookKeeper final : public engine::Observer {
 public:
  // `say`: a sentence for whoever runs the app (standard error on the desktop); the learner reads
  // the same in the notebook panel.
  NotebookKeeper(engine::World& world, KeptStore& store,
                 std::function<void(const std::string&)> say);
  ~NotebookKeeper() override;
  NotebookKeeper(const NotebookKeeper&) = delete;
  NotebookKeeper& operator=(const NotebookKeeper&) = delete;

  void sceneLoaded(const std::string& name) override;
  void objectGone(const engine::Object& object) override;
  void classroomChanged(bool on) override;

 private:
  void readStore();
  // What could not be read goes aside, said in a sentence that starts with `what`.
  void setAside(const std::string& what, const char* kind);
  void attach();
  void keep();
  void tell(const std::string& sentence);

  engine::World& world_;
  KeptStore& store_;
  std::function<void(const std::string&)> say_;
  nlohmann::ordered_json document_ = nlohmann::ordered_json::object();
  std::vector<KeptLesson> restored_;
  std::vector<std::string> notices_;  // for the notebook, once there is one
  bool keeping_ = true;               // false once what could not be read stays in the way
  bool classroom_ = false;            // as the store holds it
  bool changedEarly_ = false;         // a change before there was a notebook to write with
  std::string failure_;               // the last write's problem, said once
  LabNotebook* notebook_ = nullptr;
  const engine::Object* holder_ = nullptr;
};
