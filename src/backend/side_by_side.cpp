#include "backend/side_by_side.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace backend {

void runSideBySide(const std::vector<std::function<void()>>& jobs, unsigned threads) {
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  std::size_t wanted = std::min<std::size_t>(std::max(1u, threads), jobs.size());
  for (std::size_t i = 0; i < wanted; ++i) {
    workers.emplace_back([&] {
      for (std::size_t job = next++; job < jobs.size(); job = next++) jobs[job]();
      // SDL frees the error message it keeps for a thread only on threads it started.
      SDL_TLSCleanup();
    });
  }
  for (std::thread& worker : workers) worker.join();
}

}  // namespace backend
