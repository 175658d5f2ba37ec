/*
 * Writes bytes to a path through POSIX calls, each step handing its error up as an optional
 * message in which nullopt means success. What stat finds at the path decides between writing
 * straight into it and going through a temporary file and a rename. Both ways share writeAndClose,
 * which takes over the open descriptor and closes it whatever happens.
 */
#include "backend/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "engine/printable.h"

namespace backend {

namespace {

// errno as a message, or nothing when `done` holds.
std::optional<std::string> failure(bool done) {
  // Reads errno, so it has to be called before another system call can change it.
  if (done) return std::nullopt;
  return std::string(std::strerror(errno));
}

std::optional<std::string> writeAll(int descriptor, std::span<const unsigned char> bytes) {
  while (!bytes.empty()) {
    // A write may take only part of the bytes, so the loop goes on with the rest; one interrupted
    // by a signal is repeated.
    ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A return of zero sets no errno, and the message would otherwise come from a stale one.
      if (written == 0) errno = EIO;
      return failure(false);
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return std::nullopt;
}

// Writes, flushes to the disk when the file can be, and closes, each step checked.
std::optional<std::string> writeAndClose(int descriptor, std::span<const unsigned char> bytes,
                                         bool regular) {
  auto problem = writeAll(descriptor, bytes);
  if (!problem && regular) problem = failure(::fsync(descriptor) == 0);
  // Closes even after a failed write, so that the descriptor does not leak; the earlier problem is
  // the one reported.
  bool closed = ::close(descriptor) == 0;
  if (!problem) problem = failure(closed);
  return problem;
}

// The process id separates running processes and the counter separates calls within one:
// "shot.png" first written by process 42 gives ".shot.png.42.0.tmp". The shared folder matters
// because rename cannot cross file systems.
std::filesystem::path temporaryBeside(const std::filesystem::path& file) {
  static std::atomic<unsigned> made{0};
  std::string name = "." + file.filename().string() + "." + std::to_string(::getpid()) + "." +
                     std::to_string(made++) + ".tmp";
  return file.parent_path() / name;
}

}  // namespace

std::optional<std::string> writeWholeFile(const std::filesystem::path& file,
                                          std::span<const unsigned char> bytes,
                                          const std::string& what) {
  auto fail = [&](const std::string& reason) {
    return "cannot write " + what + " " + engine::printable(file.string()) + ": " + reason;
  };
  struct stat existing {};
  if (::stat(file.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
    if (S_ISDIR(existing.st_mode)) return fail(std::strerror(EISDIR));
    int descriptor = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    if (descriptor < 0) return fail(std::strerror(errno));
    if (auto problem = writeAndClose(descriptor, bytes, false)) return fail(*problem);
    return std::nullopt;
  }
  std::filesystem::path temporary = temporaryBeside(file);
  // O_EXCL makes the open fail if the name is already there, rather than write into another file.
  int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor < 0) return fail(std::strerror(errno));
  auto problem = writeAndClose(descriptor, bytes, true);
  // The rename comes last and swaps the file in one step, so a reader finds either the old content
  // or the complete new one.
  if (!problem) problem = failure(::rename(temporary.c_str(), file.c_str()) == 0);
  if (problem) {
    ::unlink(temporary.c_str());
    return fail(*problem);
  }
  return std::nullopt;
}

}  // namespace backend
