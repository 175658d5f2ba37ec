#pragma once

#include <exception>
#include <utility>

#include "platform/coroutine.h"

namespace platform {

// A timed task: a coroutine that a component starts on itself. Its first step runs inside the
// call that starts it; each `co_await` of a wait hands control back to the frame loop.
// Write tasks as member functions that take their parameters by value: a task may outlive the
// call that made it, and a reference parameter would dangle.
class Task {
 public:
  struct promise_type {
    float waitSeconds = 0;  // the wait asked for at the last suspension; 0 is the next frame

    Task get_return_object() { return Task(Handle::from_promise(*this)); }
    coroutine::suspend_always initial_suspend() noexcept { return {}; }
    coroutine::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
  };
  using Handle = coroutine::coroutine_handle<promise_type>;

  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { reset(); }

  // Hands the coroutine to its new owner, the frame loop.
  Handle release() { return std::exchange(handle_, nullptr); }

 private:
  explicit Task(Handle handle) : handle_(handle) {}
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = nullptr;
  }
  Handle handle_;
};

// `co_await waitSeconds(s)`: resumes on the first frame whose clock is at least now + s.
struct WaitSeconds {
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle handle) const noexcept { handle.promise().waitSeconds = seconds; }
  void await_resume() const noexcept {}
};

inline WaitSeconds waitSeconds(float seconds) { return WaitSeconds{seconds}; }
inline WaitSeconds nextFrame() { return WaitSeconds{0}; }

}  // namespace platform
