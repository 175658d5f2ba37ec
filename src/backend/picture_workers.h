#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "backend/picture_recipe.h"

namespace backend {

// A few threads that make pictures' pixels in the background: recipes go in under a key, made
// pictures come out under it, in the order they were finished. Every call is from the thread
// that owns the workers; only the making runs on the workers' threads.
class PictureWorkers {
 public:
  struct Finished {
    std::string key;
    MadePicture picture;
  };

  explicit PictureWorkers(unsigned threads);
  // Recipes not yet begun are dropped; the ones being made are finished first.
  ~PictureWorkers();
  PictureWorkers(const PictureWorkers&) = delete;
  PictureWorkers& operator=(const PictureWorkers&) = delete;

  void add(std::string key, PictureRecipe recipe);
  // Takes back a recipe that no thread has begun; nothing once one has.
  std::optional<PictureRecipe> withdraw(const std::string& key);
  // The pictures finished since the last take, without waiting.
  std::vector<Finished> take();
  // The same, waiting until there is at least one, unless no recipe is left to make.
  std::vector<Finished> awaitSome();

 private:
  struct Order {
    std::string key;
    PictureRecipe recipe;
  };
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;      // a recipe came, or the workers stop
  std::condition_variable finished_;  // a picture is finished
  std::deque<Order> queue_;
  std::size_t running_ = 0;
  std::vector<Finished> done_;
  bool stopping_ = false;
  HeldFormats formats_;  // before the threads, which are joined before it goes
  std::vector<std::thread> threads_;
};

}  // namespace backend
