/*
 * Keeps a capped list of trials for each lesson scene, together with pending notices for the
 * learner. Both add and clear go through changed(), which raises the revision and calls the
 * registered listener, while restore raises the revision alone. A scene gets its page with its
 * first trial or a restore, and looking one up never creates it.
 */
#include "lessons/lab_notebook.h"

#include <algorithm>
#include <cassert>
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
  // Static, so that the reference returned stays valid after the call.
  static const std::vector<Trial> none;
  return none;
}

void LabNotebook::add(std::string_view scene, const Trial& trial) {
  auto found = pages_.find(scene);
  if (found == pages_.end()) found = pages_.emplace(std::string(scene), Page{}).first;
  Page& page = found->second;
  // With 100 trials held, the 101st pushes out the first and dropped becomes 1, so the first kept
  // trial is number 2.
  if (page.trials.size() == capacity) {
    page.trials.erase(page.trials.begin());
    ++page.dropped;
  }
  page.trials.push_back(trial);
  changed();
}

void LabNotebook::clear(std::string_view scene) {
  auto found = pages_.find(scene);
  if (found == pages_.end()) return;
  // The dropped count goes with the page, so numbering starts again at 1.
  pages_.erase(found);
  changed();
}

std::size_t LabNotebook::dropped(std::string_view scene) const {
  auto found = pages_.find(scene);
  return found == pages_.end() ? 0 : found->second.dropped;
}

void LabNotebook::restore(std::string_view scene, std::vector<Trial> trials, std::size_t dropped) {
  assert(trials.size() <= capacity);
  pages_.erase(std::string(scene));
  // An empty list with nothing dropped leaves no page, the same state as after clear.
  if (!trials.empty() || dropped > 0)
    pages_.emplace(std::string(scene), Page{std::move(trials), dropped});
  // Raised directly and not through changed(), which would report trials as new that an earlier
  // run had already kept.
  ++revision_;
}

void LabNotebook::whenChanged(std::function<void()> changed) { changed_ = std::move(changed); }

void LabNotebook::changed() {
  ++revision_;
  if (changed_) changed_();
}

void LabNotebook::tell(const std::string& sentence) {
  if (std::find(notices_.begin(), notices_.end(), sentence) == notices_.end())
    notices_.push_back(sentence);
}

void LabNotebook::withdraw(const std::string& sentence) { std::erase(notices_, sentence); }

std::string LabNotebook::takeNotices() {
  std::string lines;
  for (const std::string& sentence : notices_) lines += (lines.empty() ? "" : "\n") + sentence;
  notices_.clear();
  return lines;
}

LabNotebook* labNotebook(const platform::World& world) {
  platform::SceneObject* holder = world.find(notebookStore);
  return holder ? holder->component<LabNotebook>() : nullptr;
}
