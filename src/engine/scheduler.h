#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/component.h"
#include "platform/task.h"

namespace engine {

// The timed tasks of a world, in the order in which they were started.
class Scheduler {
 public:
  ~Scheduler();

  // Runs the task's first step now, inside this call.
  void start(platform::Component& owner, platform::Task task, float clock, std::uint64_t frame);
  // Ends the owner's tasks; one that is running now is ended when it next suspends or returns.
  void stop(const platform::Component& owner);
  // Resumes, in start order, each task whose wait is over and that did not suspend this frame.
  void resume(float clock, std::uint64_t frame);

  std::size_t size() const;
  std::vector<const platform::Component*> owners() const;
  bool owns(const platform::Component& owner) const;

 private:
  struct Entry {
    platform::Task::Handle handle;
    const platform::Component* owner = nullptr;
    float waitEnd = 0;
    std::uint64_t suspendedFrame = 0;
    bool running = false;
    bool stopped = false;
  };
  void step(Entry& entry, float clock, std::uint64_t frame);
  void compact();

  std::vector<std::unique_ptr<Entry>> entries_;
  int passes_ = 0;  // a pass over the entries is under way; compact only outside of it
};

}  // namespace engine
