/*
 * Hands recipes from the owning thread to a few worker threads and the made pictures back to it,
 * with one mutex guarding the queue, the count of recipes being made, the results and the stop
 * flag. The constructor starts the threads in work, which takes the oldest recipe and appends its
 * picture to the results. The owner empties those with take or awaitSome.
 */
#include "backend/picture_workers.h"

#include <algorithm>
#include <utility>

namespace backend {

PictureWorkers::PictureWorkers(unsigned threads) {
  for (unsigned i = 0; i < std::max(1u, threads); ++i) {
    threads_.emplace_back([this] {
      work();
      // SDL keeps an error message per thread; only its own threads free theirs as they end.
      SDL_TLSCleanup();
    });
  }
}

PictureWorkers::~PictureWorkers() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  done_.clear();
}

void PictureWorkers::add(std::string key, PictureRecipe recipe) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back({std::move(key), std::move(recipe)});
  }
  wake_.notify_one();
}

std::optional<PictureRecipe> PictureWorkers::withdraw(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto found = std::find_if(queue_.begin(), queue_.end(),
                            [&](const Order& order) { return order.key == key; });
  if (found == queue_.end()) return std::nullopt;
  PictureRecipe recipe = std::move(found->recipe);
  queue_.erase(found);
  // Whoever waits for the last picture must not wait for this one.
  finished_.notify_all();
  return recipe;
}

std::vector<PictureWorkers::Finished> PictureWorkers::take() {
  std::lock_guard lock(mutex_);
  return std::exchange(done_, {});
}

std::vector<PictureWorkers::Finished> PictureWorkers::awaitSome() {
  std::unique_lock lock(mutex_);
  // The second condition ends the wait when nothing is queued or being made; the result is then
  // empty.
  finished_.wait(lock, [&] { return !done_.empty() || (queue_.empty() && running_ == 0); });
  return std::exchange(done_, {});
}

void PictureWorkers::work() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    Order order = std::move(queue_.front());
    queue_.pop_front();
    ++running_;
    // Making runs unlocked so that several threads can make at once. running_, raised beforehand,
    // tells awaitSome that a recipe gone from the queue is still to come out.
    lock.unlock();
    MadePicture picture = make(order.recipe);
    lock.lock();
    --running_;
    done_.push_back({std::move(order.key), std::move(picture)});
    finished_.notify_all();
  }
}

}  // namespace backend
