#include "app/state_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "app/file_problem.h"
#include "engine/file_text.h"
#include "engine/whole_file.h"

namespace {

// Makes the folders of `folder` that are missing, the learner's alone as the state folder of
// the desktop's conventions is. 0, or the errno of the one that could not be made.
int makeFolders(const std::filesystem::path& folder) {
  std::filesystem::path made;
  for (const std::filesystem::path& part : folder) {
    made /= part;
    if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  }
  return 0;
}

// Gives `from` the name `to` unless something has that name already: 0, EEXIST, or the errno.
int renameNew(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
#endif
  // Where the file system cannot refuse an existing name itself, the app looks first.
  struct stat existing {};
  if (::lstat(to.c_str(), &existing) == 0) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

KeptStore::Read StateFile::read() {
  std::error_code error;
  std::filesystem::file_status status = std::filesystem::status(file_, error);
  if (status.type() == std::filesystem::file_type::not_found) return {};
  if (std::filesystem::is_regular_file(status) &&
      std::filesystem::file_size(file_, error) > mostBytes && !error)
    return {std::nullopt, "it is larger than a kept notebook can be"};
  auto text = engine::readText(file_);
  if (auto* unreadable = std::get_if<engine::Unreadable>(&text)) return {{}, unreadable->cause};
  return {std::get<std::string>(std::move(text)), ""};
}

std::optional<std::string> StateFile::write(std::string_view text) {
  if (!folderMade_) {
    if (int error = makeFolders(file_.parent_path())) return fileProblem(error);
    engine::removeLeftovers(file_);
    folderMade_ = true;
  }
  if (int error = engine::replaceWholeFile(file_, text)) return fileProblem(error);
  return std::nullopt;
}

KeptStore::Moved StateFile::setAside(std::string_view kind) {
  for (const std::string& name : asideNames(file_.filename().string(), kind)) {
    std::filesystem::path target = file_.parent_path() / name;
    int error = renameNew(file_, target);
    if (error == EEXIST) continue;
    if (error) return {"", "", fileProblem(error)};
    return {name, target.string(), ""};
  }
  return {"", "", "a hundred earlier ones have its name"};
}

std::optional<std::filesystem::path> learnersStateFile() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && *state == '/') return std::filesystem::path(state) / "gaslaws" / stateFileName;
  const char* home = std::getenv("HOME");
  if (!home || !*home) return std::nullopt;
  return std::filesystem::path(home) / ".local" / "state" / "gaslaws" / stateFileName;
}
