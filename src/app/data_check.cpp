#include "app/data_check.h"

#include <array>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <future>
#include <set>

#include "engine/printable.h"

namespace {

namespace fs = std::filesystem;

// Why a file cannot be read, or nothing when it can.
std::optional<std::string> unreadable(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // errno is read straight after the failed open, before another call can change it.
  if (!in) return std::strerror(errno);
  return std::nullopt;
}

// Why an asset cannot be used, naming it, or nothing when it can.
std::optional<std::string> assetProblem(const fs::path& file,
                                        const engine::ResourceStore& resources) {
  std::string kind = file.extension().string();
  bool picture = kind == ".svg" || kind == ".png";
  if (!picture && kind != ".wav" && kind != ".ogg") return std::nullopt;  // not an asset
  if (auto why = unreadable(file)) return file.string() + ": cannot be read: " + *why;
  if (picture) {
    auto size = resources.sizeOf(file);
    if (auto* why = std::get_if<std::string>(&size)) return *why;
  } else if (!engine::clipSeconds(file)) {
    return file.string() + ": a sound whose header cannot be read";
  }
  return std::nullopt;
}

// Every regular file among the assets, in order, so that the report is the same on every
// machine; the problems of what cannot be walked or is no regular file.
std::vector<fs::path> assetFiles(const fs::path& assets, std::vector<std::string>& problems) {
  std::error_code error;
  fs::recursive_directory_iterator walk(assets, error), end;
  if (error) {
    problems.push_back(assets.string() + ": cannot be read: " + error.message());
    return {};
  }
  std::set<fs::path> files;
  for (; walk != end; walk.increment(error)) {
    if (error) {
      problems.push_back(walk->path().string() + ": cannot be read: " + error.message());
      break;
    }
    if (walk->is_directory(error)) continue;
    // Opening a named pipe or a device would wait for ever, or read what is no file of ours.
    if (!walk->is_regular_file(error)) {
      problems.push_back(walk->path().string() + ": not a regular file");
      continue;
    }
    files.insert(walk->path());
  }
  return {files.begin(), files.end()};
}

// The asset walk sees only files that exist; this finds the sprites and clips that a component's
// description names but the store lacks.
void checkDeclaredResources(const platform::Registry& registry,
                            const engine::ResourceStore& resources,
                            std::vector<std::string>& problems) {
  for (const auto& [name, info] : registry.types()) {
    for (const std::string& sprite : info.sprites)
      if (!resources.hasSprite(sprite))
        problems.push_back(name + " loads the picture " + sprite + ", which is not in " +
                           resources.root().string());
    for (const std::string& clip : info.clips)
      if (!resources.hasClip(clip))
        problems.push_back(name + " loads the sound " + clip + ", which is not in " +
                           resources.root().string());
  }
}

void checkPages(const platform::Registry& registry, const fs::path& folder,
                std::vector<std::string>& problems) {
  for (const auto& [name, info] : registry.types()) {
    for (const std::string& page : info.pages) {
      fs::path file = folder / page;
      std::error_code error;
      if (!fs::exists(file, error)) {
        problems.push_back(name + " opens the page " + page + ", which is not in " +
                           folder.string());
      } else if (fs::is_directory(file, error)) {
        problems.push_back(file.string() + ": a folder, not a page");
      } else if (auto why = unreadable(file)) {
        problems.push_back(file.string() + ": cannot be read: " + *why);
      } else if (fs::file_size(file, error) == 0) {
        problems.push_back(file.string() + ": an empty page");
      }
    }
  }
}

std::optional<std::string> fontProblem(const fs::path& font) {
  std::ifstream in(font, std::ios::binary);
  if (!in) return "cannot be read: " + std::string(std::strerror(errno));
  std::array<char, 4> tag{};
  in.read(tag.data(), tag.size());
  std::string head(tag.data(), tag.size());
  // A file shorter than four bytes leaves the stream failed and is refused by `!in`. The length 4
  // is spelled out because the literal begins with a zero byte, which would otherwise end it as an
  // empty string.
  if (!in ||
      (head != std::string("\0\1\0\0", 4) && head != "true" && head != "OTTO" && head != "ttcf"))
    return "not a TrueType or OpenType font";
  return std::nullopt;
}

struct FileProblems {
  std::vector<std::string> assets, fonts;
};

// Of the assets and the fonts: their headers read, while the trial tries them all at once; a
// file's header problem comes before what the trial found.
FileProblems checkFiles(const engine::ResourceStore& resources, const std::vector<fs::path>& fonts,
                        const FileTrial& trial) {
  FileProblems problems;
  std::vector<fs::path> files = assetFiles(resources.root(), problems.assets);
  const std::size_t assets = files.size();
  files.insert(files.end(), fonts.begin(), fonts.end());
  std::future<Findings> trying;
  if (trial) trying = std::async(std::launch::async, trial, files);
  Findings found(files.size());
  for (std::size_t i = 0; i < assets; ++i) found[i] = assetProblem(files[i], resources);
  for (std::size_t i = assets; i < files.size(); ++i)
    if (auto why = fontProblem(files[i])) found[i] = files[i].string() + ": " + *why;
  if (trial) {
    Findings tried = trying.get();
    assert(tried.size() == files.size());
    for (std::size_t i = 0; i < files.size(); ++i)
      if (!found[i]) found[i] = std::move(tried[i]);
  }
  for (std::size_t i = 0; i < files.size(); ++i)
    if (found[i]) (i < assets ? problems.assets : problems.fonts).push_back(*found[i]);
  return problems;
}

}  // namespace

std::vector<std::string> checkShippedData(Session& session, const std::vector<fs::path>& fonts,
                                          const std::optional<fs::path>& pages,
                                          const FileTrial& trial) {
  FileProblems files;
  // The files are read and tried while the scenes are checked.
  auto readFiles = [&] { files = checkFiles(session.resources(), fonts, trial); };
#ifdef __EMSCRIPTEN__
  readFiles();
#else
  std::future<void> reading = std::async(std::launch::async, readFiles);
#endif
  engine::SceneCatalog& catalog = session.catalog();
  std::vector<std::string> problems = catalog.loadAll();
  if (auto result = catalog.loadPrefab(Session::adCard);
      auto* message = std::get_if<std::string>(&result))
    problems.push_back(*message);
#ifndef __EMSCRIPTEN__
  reading.get();
#endif
  problems.insert(problems.end(), files.assets.begin(), files.assets.end());
  checkDeclaredResources(Session::registry(), session.resources(), problems);
  if (pages) checkPages(Session::registry(), *pages, problems);
  problems.insert(problems.end(), files.fonts.begin(), files.fonts.end());
  return problems;
}

std::string problemReport(const std::vector<std::string>& problems, std::size_t lines) {
  std::string report;
  for (std::size_t i = 0; i < problems.size() && i < lines; ++i)
    // A file's name may hold any byte: a line break or an escape in one must neither split the
    // report's one line per problem nor reach the terminal as a command.
    report += "gaslaws: " + engine::printable(problems[i], std::string::npos) + "\n";
  if (problems.size() > lines)
    report += "gaslaws: and " + std::to_string(problems.size() - lines) + " more problems\n";
  return report;
}
