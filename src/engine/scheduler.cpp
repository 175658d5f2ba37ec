#include "engine/scheduler.h"

#include <algorithm>

namespace engine {

Scheduler::~Scheduler() {
  for (auto& entry : entries_)
    if (entry->handle) entry->handle.destroy();
}

void Scheduler::start(platform::Component& owner, platform::Task task, float clock,
                      std::uint64_t frame) {
  auto entry = std::make_unique<Entry>();
  entry->handle = task.release();
  entry->owner = &owner;
  Entry& started = *entry;
  entries_.push_back(std::move(entry));
  ++passes_;  // the new entry's step may start or stop other tasks; keep the list in place
  step(started, clock, frame);
  --passes_;
  if (passes_ == 0) compact();
}

void Scheduler::step(Entry& entry, float clock, std::uint64_t frame) {
  entry.running = true;
  entry.handle.resume();
  entry.running = false;
  if (entry.stopped || entry.handle.done()) {
    entry.handle.destroy();
    entry.handle = nullptr;
    entry.stopped = true;
    return;
  }
  // A wait of s seconds begun at clock t is over on the first frame whose clock is >= t + s.
  entry.waitEnd = clock + entry.handle.promise().waitSeconds;
  entry.suspendedFrame = frame;
}

void Scheduler::stop(const platform::Component& owner) {
  for (auto& entry : entries_) {
    if (entry->owner != &owner || entry->stopped) continue;
    entry->stopped = true;
    if (!entry->running) {
      entry->handle.destroy();
      entry->handle = nullptr;
    }
  }
  if (passes_ == 0) compact();
}

void Scheduler::resume(float clock, std::uint64_t frame) {
  ++passes_;
  // Tasks started during the pass have run their first step already; they wait for a later frame.
  std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Entry& entry = *entries_[i];
    if (entry.stopped || entry.suspendedFrame >= frame || clock < entry.waitEnd) continue;
    step(entry, clock, frame);
  }
  --passes_;
  if (passes_ == 0) compact();
}

void Scheduler::compact() {
  std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->stopped; });
}

std::size_t Scheduler::size() const {
  return std::count_if(entries_.begin(), entries_.end(),
                       [](const std::unique_ptr<Entry>& e) { return !e->stopped; });
}

std::vector<const platform::Component*> Scheduler::owners() const {
  std::vector<const platform::Component*> owners;
  for (const auto& entry : entries_)
    if (!entry->stopped) owners.push_back(entry->owner);
  return owners;
}

bool Scheduler::owns(const platform::Component& owner) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const std::unique_ptr<Entry>& e) {
    return !e->stopped && e->owner == &owner;
  });
}

}  // namespace engine
