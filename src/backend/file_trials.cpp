/*
 * Turns each file into trials chosen by its extension and runs them on several threads. jobsOf
 * gives each trial a slot of its own in `found`, so results are written without a lock; the one
 * mutex is for the fonts. After the run, fileProblems reduces each file's slots to one problem, in
 * the order the files were given.
 */
#include "backend/file_trials.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <thread>

#include "backend/font_trial.h"
#include "backend/picture_recipe.h"
#include "backend/picture_trial.h"
#include "backend/side_by_side.h"
#include "backend/sound_trials.h"

namespace backend {
namespace {

namespace fs = std::filesystem;

constexpr unsigned mostThreads = 8;

bool isFont(const fs::path& file) {
  return file.extension() == ".ttf" || file.extension() == ".otf";
}

bool isPicture(const fs::path& file) {
  return file.extension() == ".svg" || file.extension() == ".png";
}

// The bytes of a file, for trying the largest first: a long track started last would hold up
// the end alone.
std::uintmax_t sizeOf(const fs::path& file) {
  std::error_code error;
  std::uintmax_t size = fs::file_size(file, error);
  return error ? 0 : size;
}

// The font and picture trials hold `file` and `opening` by reference, so both must outlive the
// run.
std::vector<Trial> trialsOf(const fs::path& file, std::mutex& opening) {
  if (isFont(file)) return {[&file, &opening] { return fontProblem(file, opening); }};
  if (isPicture(file)) return {[&file] { return pictureProblem(file); }};
  return soundTrials(file);
}

using Findings = std::vector<std::optional<std::string>>;

// Each trial of each file, the largest first, writing what it finds into its own place in
// `found`, so that the trials share nothing.
std::vector<std::function<void()>> jobsOf(const std::vector<fs::path>& files,
                                          std::vector<Findings>& found, std::mutex& opening) {
  std::vector<std::pair<std::uintmax_t, std::function<void()>>> jobs;
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::vector<Trial> trials = trialsOf(files[i], opening);
    // Sized before any job runs: the jobs write to found[i][part] by index, and growing the vector
    // meanwhile would move the slots.
    found[i].resize(trials.size());
    // A file in several parts is ordered by the size of one part: 12 MB in four trials counts as 3
    // MB each, behind a single 5 MB trial.
    std::uintmax_t share = sizeOf(files[i]) / std::max<std::size_t>(1, trials.size());
    for (std::size_t part = 0; part < trials.size(); ++part)
      jobs.emplace_back(
          share, [&found, i, part, trial = std::move(trials[part])] { found[i][part] = trial(); });
  }
  std::stable_sort(jobs.begin(), jobs.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::function<void()>> ordered;
  for (auto& job : jobs) ordered.push_back(std::move(job.second));
  return ordered;
}

}  // namespace

Findings fileProblems(const std::vector<fs::path>& files, unsigned threads) {
  std::vector<Findings> found(files.size());
  std::mutex opening;
  std::vector<std::function<void()>> jobs = jobsOf(files, found, opening);
  HeldFormats formats;
  // The fonts' trials share one SDL_ttf.
  bool fonts = TTF_Init() == 0;
  // hardware_concurrency() may be 0 when unknown, which the clamp makes 1; 16 cores give 8. A
  // count from the caller is not capped here.
  runSideBySide(
      jobs, threads ? threads : std::clamp(std::thread::hardware_concurrency(), 1u, mostThreads));
  if (fonts) TTF_Quit();
  Findings problems(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    // First in the order of the trials, not in time, so the answer does not depend on which thread
    // finished first.
    auto first = std::find_if(found[i].begin(), found[i].end(),
                              [](const auto& problem) { return problem.has_value(); });
    if (first != found[i].end()) problems[i] = *first;
  }
  return problems;
}

}  // namespace backend
