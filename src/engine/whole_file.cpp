/*
 * Writes files through POSIX calls and carries the errno of a failed step back to the caller.
 * replaceWholeFile writes a temporary file through writeAndClose, renames it and flushes the
 * folder; writeWholeFile chooses between that and writing straight to a device or pipe.
 * removeLeftovers reads process ids back out of the names that temporaryBeside builds, so the two
 * must keep to one form of name.
 */
#include "engine/whole_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "engine/printable.h"

namespace engine {

namespace {

// 0 when `done` holds, else errno.
int errorUnless(bool done) { return done ? 0 : errno; }

int writeAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    // A signal that arrives before anything is written is no failure; the same bytes are tried
    // again.
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    // A write that takes nothing sets no errno and could repeat for ever, so it is reported as an
    // input/output error.
    if (written == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// The rename is on the disk only once the folder that holds the name is; a file system that
// cannot flush a folder (EINVAL) keeps its names by other means.
int flushFolder(const std::filesystem::path& folder) {
  int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return errno;
  // The error is taken before the close, which may change errno.
  int error = errorUnless(::fsync(descriptor) == 0 || errno == EINVAL);
  ::close(descriptor);
  return error;
}

// A bare file name has an empty parent path, which cannot be opened as a folder.
std::filesystem::path folderOf(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : ".";
}

// ".notebook.json." before the writer's process id and its count of files made.
std::string temporaryPrefix(const std::filesystem::path& file) {
  return "." + file.filename().string() + ".";
}

std::filesystem::path temporaryBeside(const std::filesystem::path& file) {
  // Keeps the names apart when several threads of one process write the same file.
  static std::atomic<unsigned> made{0};
  // In the same folder, because a rename cannot cross from one file system to another.
  return folderOf(file) / (temporaryPrefix(file) + std::to_string(::getpid()) + "." +
                           std::to_string(made++) + ".tmp");
}

// The process that made a temporary file by its name, if the name is one of ours.
std::optional<pid_t> writerOf(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix) || !name.ends_with(".tmp")) return std::nullopt;
  name.remove_prefix(prefix.size());
  pid_t writer = 0;
  auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), writer);
  // The name ends in a letter, so the digits stop inside it and *end can be read. An id of 0 or
  // below is refused because kill would take it for a group of processes.
  if (error != std::errc() || end == name.data() || *end != '.' || writer <= 0) return std::nullopt;
  return writer;
}

}  // namespace

int writeAndClose(int descriptor, std::string_view bytes, bool regular) {
  int error = writeAll(descriptor, bytes);
  // Pipes and many devices cannot be flushed and would report an error.
  if (!error && regular) error = errorUnless(::fsync(descriptor) == 0);
  // Closed even after a failure, so that the descriptor does not leak. A close can itself report a
  // late write error, but the first error is the one kept.
  bool closed = ::close(descriptor) == 0;
  if (!error) error = errorUnless(closed);
  return error;
}

int replaceWholeFile(const std::filesystem::path& file, std::string_view bytes) {
  std::filesystem::path temporary = temporaryBeside(file);
  int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor < 0) return errno;
  int error = writeAndClose(descriptor, bytes, true);
  if (!error) error = errorUnless(::rename(temporary.c_str(), file.c_str()) == 0);
  if (error) {
    ::unlink(temporary.c_str());
    return error;
  }
  // The new contents already stand under the name here; an error means that the rename may not
  // outlast a power cut.
  return flushFolder(folderOf(file));
}

void removeLeftovers(const std::filesystem::path& file) {
  std::string prefix = temporaryPrefix(file);
  std::error_code error;
  // A folder that cannot be read sets the error and ends the loop quietly.
  for (std::filesystem::directory_iterator it(folderOf(file), error), end; !error && it != end;
       it.increment(error)) {
    std::optional<pid_t> writer = writerOf(it->path().filename().string(), prefix);
    std::error_code ignored;
    if (!writer || !it->is_regular_file(ignored) || it->is_symlink(ignored)) continue;
    // Signal 0 sends nothing and asks only whether the process exists. Any answer but ESRCH, such
    // as a refusal because another user runs it, leaves the file in place.
    if (::kill(*writer, 0) != 0 && errno == ESRCH) std::filesystem::remove(it->path(), ignored);
  }
}

std::optional<std::string> writeWholeFile(const std::filesystem::path& file,
                                          std::span<const unsigned char> bytes,
                                          const std::string& what) {
  // An errno of 0 becomes an empty result, so each outcome can be passed through here.
  auto fail = [&](int error) -> std::optional<std::string> {
    if (!error) return std::nullopt;
    return "cannot write " + what + " " + printable(file.string()) + ": " + std::strerror(error);
  };
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  struct stat existing {};
  // A file that does not exist yet fails this call and is made by replaceWholeFile below.
  if (::stat(file.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
    if (S_ISDIR(existing.st_mode)) return fail(EISDIR);
    int descriptor = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    if (descriptor < 0) return fail(errno);
    return fail(writeAndClose(descriptor, text, false));
  }
  return fail(replaceWholeFile(file, text));
}

}  // namespace engine
