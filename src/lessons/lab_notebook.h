#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "lessons/trials.h"
#include "platform/component.h"
#include "platform/registry.h"

// The trials of every lesson, newest last: the component lives on the object "Notebook Store",
// which is kept across scene loads with the options. A lesson keeps at most `capacity` trials;
// past that the oldest goes. From one run to the next the app keeps them: it restores what an
// earlier run kept and is told of every change.
class LabNotebook : public platform::Component {
 public:
  static constexpr std::size_t capacity = 100;

  static void describe(platform::ComponentBuilder<LabNotebook>& type);
  std::optional<std::string> brokenInvariant() const override;

  // The lesson scene's trials, oldest first.
  const std::vector<Trial>& trials(std::string_view scene) const;
  // What a lesson without trials, or a scene without a notebook, shows.
  static const std::vector<Trial>& noTrials();
  void add(std::string_view scene, const Trial& trial);
  void clear(std::string_view scene);
  // How many of the scene's trials have gone to make room since it was last cleared: the number
  // of its first kept trial is one more.
  std::size_t dropped(std::string_view scene) const;
  // Grows with every change, so that a view can tell when to show the trials again.
  std::uint64_t revision() const { return revision_; }

  // Puts back what an earlier run kept of a lesson, in place of what it holds: at most
  // `capacity` trials, after `dropped` that had gone.
  void restore(std::string_view scene, std::vector<Trial> trials, std::size_t dropped);
  // Called after every trial added and every lesson cleared (not after a restore); empty: nobody.
  void whenChanged(std::function<void()> changed);

  // Sentences for the learner about the kept notebook (one set aside as damaged, a change that
  // could not be kept), which the panel shows when it next opens. A sentence told twice is
  // pending once; a withdrawn one no longer holds.
  void tell(const std::string& sentence);
  void withdraw(const std::string& sentence);
  bool hasNotices() const { return !notices_.empty(); }
  // The pending sentences, a line each, which are then no longer pending.
  std::string takeNotices();

 private:
  struct Page {
    std::vector<Trial> trials;
    std::size_t dropped = 0;
  };
  void changed();

  std::map<std::string, Page, std::less<>> pages_;
  std::uint64_t revision_ = 0;
  std::function<void()> changed_;
  std::vector<std::string> notices_;
};

// The object that carries the app's notebook.
inline constexpr const char* notebookStore = "Notebook Store";

// The app's notebook, or null in a scene that places none.
LabNotebook* labNotebook(const platform::World& world);
