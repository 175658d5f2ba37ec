#include "app/document_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/file_problem.h"
#include "engine/whole_file.h"

namespace {

// The numbered names tried before a save gives up.
constexpr int mostCopies = 10000;

platform::SaveOutcome failure(const std::filesystem::path& folder, const std::string& why) {
  return {"", "The table could not be saved in " + folder.string() + ": " + why + "."};
}

// "Syringe notebook.csv", then "Syringe notebook (2).csv".
std::filesystem::path numbered(const std::filesystem::path& folder, std::string_view name,
                               int copy) {
  if (copy == 1) return folder / std::string(name);
  std::filesystem::path plain(name);
  return folder /
         (plain.stem().string() + " (" + std::to_string(copy) + ")" + plain.extension().string());
}

// The process's umask, read without changing it (umask() would, for every thread at once).
mode_t currentUmask() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("Umask:", 0) == 0)
      return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  return 022;
}

// Whether the file system refused a way of naming a file as not one it offers (no hard links on
// a USB stick's exFAT, no RENAME_NOREPLACE through FUSE), rather than for the file itself.
bool notOffered(int error) {
  return error == EPERM || error == ENOSYS || error == EINVAL || error == ENOTSUP ||
         error == EOPNOTSUPP;
}

// Gives the finished temporary file its name without replacing any file: a hard link where the
// file system has them, else a rename that refuses an existing name. Its error, or 0.
int claim(const std::filesystem::path& temporary, const std::filesystem::path& target) {
  if (::link(temporary.c_str(), target.c_str()) == 0) return 0;
  int error = errno;
  if (!notOffered(error)) return error;
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
    return 0;
  return errno;
#else
  return error;
#endif
}

// Where neither is offered: the name is made new, refusing an existing one, and written into.
// A failure removes what it made.
int writeNew(const std::filesystem::path& target, std::string_view contents) {
  int file = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (file < 0) return errno;
  int error = engine::writeAndClose(file, contents, true);
  if (error) ::unlink(target.c_str());
  return error;
}

// A temporary file of an earlier save that was cut short (the app killed between writing and
// naming it) would stay hidden in the learner's folder for good: one old enough that no save
// under way still owns it goes.
void removeLeftovers(const std::filesystem::path& folder, std::string_view name) {
  constexpr auto stale = std::chrono::minutes(10);
  std::string prefix = "." + std::string(name) + ".";
  std::error_code error;
  auto now = std::filesystem::file_time_type::clock::now();
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    std::string file = it->path().filename().string();
    if (file.size() != prefix.size() + 6 || file.rfind(prefix, 0) != 0) continue;
    std::error_code ignored;
    if (!it->is_regular_file(ignored) || it->is_symlink(ignored)) continue;
    auto written = it->last_write_time(ignored);
    if (!ignored && now - written > stale) std::filesystem::remove(it->path(), ignored);
  }
}

}  // namespace

platform::SaveOutcome saveInto(const std::filesystem::path& folder, std::string_view name,
                               std::string_view contents) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return failure(folder, fileProblem(errno));
  if (!S_ISDIR(info.st_mode)) return failure(folder, "it is not a folder");
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
    return failure(folder, "the folder is read-only");

  std::string pattern = (folder / ("." + std::string(name) + ".XXXXXX")).string();
  int file = ::mkstemp(pattern.data());
  if (file < 0) return failure(folder, fileProblem(errno));
  std::filesystem::path temporary = pattern;
  // A temporary file is the owner's alone; the saved table is like any file the learner makes.
  int writeError = 0;
  if (::fchmod(file, 0666 & ~currentUmask()) != 0) {
    writeError = errno;
    ::close(file);
  } else {
    writeError = engine::writeAndClose(file, contents, true);
  }
  if (writeError) {
    ::unlink(temporary.c_str());
    return failure(folder, fileProblem(writeError));
  }
  removeLeftovers(folder, name);
  for (int copy = 1; copy <= mostCopies; ++copy) {
    std::filesystem::path target = numbered(folder, name, copy);
    int error = claim(temporary, target);
    if (notOffered(error)) error = writeNew(target, contents);
    if (error == EEXIST) continue;
    ::unlink(temporary.c_str());  // after a rename there is nothing left to remove
    if (error != 0) return failure(folder, fileProblem(error));
    return {target.string(), ""};
  }
  ::unlink(temporary.c_str());
  return failure(
      folder, "it already holds " + std::to_string(mostCopies) + " copies of " + std::string(name));
}

std::optional<std::filesystem::path> documentsFolder() {
  for (const char* variable : {"XDG_DOCUMENTS_DIR", "HOME"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return value;
  }
  // The working folder may have been removed under the app.
  std::error_code error;
  std::filesystem::path working = std::filesystem::current_path(error);
  if (error || working.empty()) return std::nullopt;
  return working;
}

platform::SaveOutcome saveIntoDocuments(const std::optional<std::filesystem::path>& chosen,
                                        std::string_view name, std::string_view contents) {
  std::optional<std::filesystem::path> folder = chosen ? chosen : documentsFolder();
  if (!folder)
    return {"",
            "The table could not be saved: there is no documents folder, home folder or working "
            "folder to save it in."};
  return saveInto(*folder, name, contents);
}
