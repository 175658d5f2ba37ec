#include "app/document_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// The numbered names tried before a save gives up.
constexpr int mostCopies = 10000;

std::string reason(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT: return "there is no space left on its disk";
    case EROFS: return "its disk is read-only";
    case EACCES:
    case EPERM: return "the folder may not be written to";
    case ENOENT:
    case ENOTDIR: return "the folder does not exist";
    default: return std::strerror(error);
  }
}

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

bool writeAll(int file, std::string_view contents) {
  while (!contents.empty()) {
    ssize_t written = ::write(file, contents.data(), contents.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    contents.remove_prefix(static_cast<std::size_t>(written));
  }
  return ::fsync(file) == 0;
}

// Gives the finished temporary file its name without replacing any file: a hard link where the
// file system has them, else a rename that refuses an existing name.
int claim(const std::filesystem::path& temporary, const std::filesystem::path& target) {
  if (::link(temporary.c_str(), target.c_str()) == 0) return 0;
  int error = errno;
  if (error != EPERM && error != ENOTSUP && error != EOPNOTSUPP) return error;
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
    return 0;
  return errno;
#else
  return error;
#endif
}

}  // namespace

platform::SaveOutcome saveInto(const std::filesystem::path& folder, std::string_view name,
                               std::string_view contents) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return failure(folder, reason(errno));
  if (!S_ISDIR(info.st_mode)) return failure(folder, "it is not a folder");
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
    return failure(folder, "the folder is read-only");

  std::string pattern = (folder / ("." + std::string(name) + ".XXXXXX")).string();
  int file = ::mkstemp(pattern.data());
  if (file < 0) return failure(folder, reason(errno));
  std::filesystem::path temporary = pattern;
  // A temporary file is the owner's alone; the saved table is like any file the learner makes.
  bool written = ::fchmod(file, 0666 & ~currentUmask()) == 0 && writeAll(file, contents);
  int writeError = errno;
  if (::close(file) != 0 && written) {
    written = false;
    writeError = errno;
  }
  if (!written) {
    ::unlink(temporary.c_str());
    return failure(folder, reason(writeError));
  }
  for (int copy = 1; copy <= mostCopies; ++copy) {
    std::filesystem::path target = numbered(folder, name, copy);
    int error = claim(temporary, target);
    if (error == EEXIST) continue;
    ::unlink(temporary.c_str());  // after a rename there is nothing left to remove
    if (error != 0) return failure(folder, reason(error));
    return {target.string(), ""};
  }
  ::unlink(temporary.c_str());
  return failure(
      folder, "it already holds " + std::to_string(mostCopies) + " copies of " + std::string(name));
}

std::filesystem::path documentsFolder() {
  for (const char* variable : {"XDG_DOCUMENTS_DIR", "HOME"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return value;
  }
  return std::filesystem::current_path();
}
