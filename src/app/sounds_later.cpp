/*
 * Sorts the files by extension, hands the sounds to an asynchronous trial and tries the rest on
 * the calling thread. The sounds' places in the returned findings stay empty; problems() collects
 * theirs.
 */
#include "app/sounds_later.h"

#include <cassert>

namespace {

bool isSound(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  return extension == ".ogg" || extension == ".wav";
}

}  // namespace

Findings SoundsLater::operator()(const std::vector<std::filesystem::path>& files) {
  std::vector<std::filesystem::path> now, sounds;
  for (const auto& file : files) (isSound(file) ? sounds : now).push_back(file);
  sounds_ = std::async(std::launch::async, trial_, std::move(sounds));
  Findings tried = trial_(now);
  assert(tried.size() == now.size());
  Findings found(files.size());
  // `tried` leaves the sounds out: for a.ogg, b.png, c.ttf, found[1] takes tried[0] and found[2]
  // takes tried[1].
  for (std::size_t i = 0, next = 0; i < files.size(); ++i)
    if (!isSound(files[i])) found[i] = std::move(tried[next++]);
  return found;
}

std::vector<std::string> SoundsLater::problems() {
  std::vector<std::string> found;
  // get() empties the future, so a second call, or one before any trial, finds nothing.
  if (!sounds_.valid()) return found;
  for (auto& problem : sounds_.get())
    if (problem) found.push_back(std::move(*problem));
  return found;
}
