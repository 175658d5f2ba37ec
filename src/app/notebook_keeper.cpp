/*
 * Keeps the notebook and the Classroom switch in a store from one run to the next. The constructor
 * reads the store, then attach hands what was read to the LabNotebook it finds, or does so at a
 * later scene load if there is none yet; until then trials and messages wait in restored_ and
 * notices_. From there on each change the notebook reports writes the whole text through keep. A
 * kept text that cannot be read is set aside, and if that fails keeping_ is turned off, so the run
 * writes nothing over it.
 */
#include "app/notebook_keeper.h"

#include <iostream>
#include <utility>

void sayOnStandardError(const std::string& sentence) {
  std::cerr << "gaslaws: " << sentence << "\n";
}

NotebookKeeper::NotebookKeeper(engine::World& world, KeptStore& store,
                               std::function<void(const std::string&)> say)
    : world_(world), store_(store), say_(std::move(say)) {
  world_.addObserver(*this);
  readStore();
  attach();
}

NotebookKeeper::~NotebookKeeper() {
  // The callback holds this keeper's address, so a notebook that lives on must not call it.
  if (notebook_) notebook_->whenChanged(nullptr);
  world_.removeObserver(*this);
}

void NotebookKeeper::sceneLoaded(const std::string&) { attach(); }

void NotebookKeeper::objectGone(const engine::Object& object) {
  if (&object != holder_) return;
  // The notebook goes with its object, so the pointer is dropped without a call through it.
  notebook_ = nullptr;
  holder_ = nullptr;
}

void NotebookKeeper::readStore() {
  KeptStore::Read read = store_.read();
  if (!read.problem.empty())
    return setAside("The kept notebook could not be read (" + read.problem + ")", "damaged");
  if (!read.text) return;
  auto state = readKeptState(*read.text);
  if (auto* damage = std::get_if<KeptDamage>(&state)) {
    if (damage->newer)
      return setAside(
          "The kept notebook comes from a newer version of the app (" + damage->what + ")",
          "newer");
    return setAside("The kept notebook is damaged (" + damage->what + ")", "damaged");
  }
  KeptState& kept = std::get<KeptState>(state);
  document_ = std::move(kept.document);
  restored_ = std::move(kept.lessons);
  // Set before the world is told, so that a report of this change to classroomChanged would find
  // nothing new and write nothing.
  classroom_ = kept.classroom;
  world_.setClassroom(kept.classroom);
}

void NotebookKeeper::classroomChanged(bool on) {
  if (on == classroom_) return;
  classroom_ = on;
  document_["settings"]["classroom"] = on;
  if (!keeping_) return;
  if (notebook_) {
    keep();
  } else {
    // Without a notebook there is no whole text to write yet; attach writes it once one is found.
    changedEarly_ = true;
  }
}

void NotebookKeeper::setAside(const std::string& what, const char* kind) {
  KeptStore::Moved moved = store_.setAside(kind);
  if (!moved.problem.empty()) {
    // Written over, it would be lost for good.
    keeping_ = false;
    std::string sentence =
        what + " and could not be set aside (" + moved.problem + "), so this run keeps no trials.";
    say_(sentence);
    tell(sentence);
    return;
  }
  auto sentence = [&](const std::string& name) {
    return what + ", so it was set aside as " + name + " and the notebook starts empty.";
  };
  say_(sentence(moved.path));
  tell(sentence(moved.name));
}

void NotebookKeeper::attach() {
  engine::Object* holder = world_.lookup(notebookStore);
  auto* notebook = holder ? dynamic_cast<LabNotebook*>(holder->component("LabNotebook")) : nullptr;
  if (!notebook || notebook == notebook_) return;
  if (notebook_) notebook_->whenChanged(nullptr);
  notebook_ = notebook;
  holder_ = holder;
  // Restored before the callback is set, so filling this notebook does not write it back.
  for (KeptLesson& kept : restored_)
    notebook->restore(kept.lesson->scene, std::move(kept.trials), kept.dropped);
  restored_.clear();
  for (const std::string& sentence : std::exchange(notices_, {})) notebook->tell(sentence);
  if (keeping_) notebook->whenChanged([this] { keep(); });
  if (keeping_ && std::exchange(changedEarly_, false)) keep();
}

void NotebookKeeper::keep() {
  std::optional<std::string> problem = store_.write(keptText(document_, *notebook_));
  if (!problem) {
    // The first write that succeeds takes back the message of the failures before it.
    if (!failure_.empty()) notebook_->withdraw(std::exchange(failure_, {}));
    return;
  }
  std::string sentence =
      "The notebook could not be kept in " + store_.where() + ": " + *problem + ".";
  // Said once while it lasts; the panel says it after each loss.
  if (sentence != failure_) say_(sentence);
  failure_ = sentence;
  notebook_->tell(sentence);
}

void NotebookKeeper::tell(const std::string& sentence) {
  if (notebook_) {
    notebook_->tell(sentence);
  } else {
    notices_.push_back(sentence);
  }
}
