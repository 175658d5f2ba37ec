/*
 * Keeps one page of trials per scene name, made by the first add and erased whole by clear.
 * Reading an unknown scene gives an empty list or zero and makes no page. Both add and clear raise
 * the revision, which the notebook panel compares with the one it last drew.
 */
#include "lessons/lab_notebook.h"

#include <algorithm>
#include <cmath>

void LabNotebook::describe(platform::ComponentBuilder<LabNotebook>& type) {
  type.expects(notebookStore);
}

std::optional<std::string> LabNotebook::brokenInvariant() const {
  for (const auto& [scene, page] : pages_) {
    if (page.trials.size() > capacity)
      return "the notebook of " + scene + " holds " + std::to_string(page.trials.size()) +
             " trials, more than " + std::to_string(capacity);
    for (const Trial& trial : page.trials)
      for (float value : trial.values())
        if (!std::isfinite(value)) return "a trial in the notebook of " + scene + " is not finite";
  }
  return std::nullopt;
}

const std::vector<Trial>& LabNotebook::trials(std::string_view scene) const {
  auto found = pages_.find(scene);
  return found == pages_.end() ? noTrials() : found->second.trials;
}

const std::vector<Trial>& LabNotebook::noTrials() {
  // Static, so that the returned reference stays valid after the call.
  static const std::vector<Trial> none;
  return none;
}

void LabNotebook::add(std::string_view scene, const Trial& trial) {
  auto found = pages_.find(scene);
  if (found == pages_.end()) found = pages_.emplace(std::string(scene), Page{}).first;
  Page& page = found->second;
  if (page.trials.size() == capacity) {
    // Making room before the push keeps the size within capacity: the 101st trial removes trial 1,
    // dropped becomes 1 and the first kept trial is number 2.
    page.trials.erase(page.trials.begin());
    ++page.dropped;
  }
  page.trials.push_back(trial);
  ++revision_;
}

void LabNotebook::clear(std::string_view scene) {
  auto found = pages_.find(scene);
  // Nothing changed, so the revision stays and no view redraws.
  if (found == pages_.end()) return;
  // The dropped count goes with the page, so numbering starts again at 1.
  pages_.erase(found);
  ++revision_;
}

std::size_t LabNotebook::dropped(std::string_view scene) const {
  auto found = pages_.find(scene);
  return found == pages_.end() ? 0 : found->second.dropped;
}

LabNotebook* labNotebook(const platform::World& world) {
  platform::SceneObject* holder = world.find(notebookStore);
  return holder ? holder->component<LabNotebook>() : nullptr;
}
