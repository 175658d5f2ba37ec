/*
 * Opens the driver's script as a stream over a file descriptor, or returns a message saying why it
 * cannot. openScript sends "-" to standardInput and opens other names itself; both check what the
 * descriptor is before reading() wraps it. From then on the stream calls underflow for each
 * refill.
 */
#include "app/script_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "app/interrupt.h"
#include "engine/printable.h"

DescriptorBuffer::DescriptorBuffer(int descriptor, bool owned)
    : descriptor_(descriptor), owned_(owned) {}

DescriptorBuffer::~DescriptorBuffer() {
  if (owned_) ::close(descriptor_);
}

DescriptorBuffer::int_type DescriptorBuffer::underflow() {
  for (;;) {
    ssize_t count = ::read(descriptor_, buffer_, sizeof buffer_);
    if (count > 0) {
      setg(buffer_, buffer_, buffer_ + count);
      // to_int_type keeps a 0xFF byte from passing for end of input.
      return traits_type::to_int_type(buffer_[0]);
    }
    if (count == 0) return traits_type::eof();
    // A signal that does not ask the run to stop only repeats the read.
    if (errno != EINTR) throw std::system_error(errno, std::generic_category());
    if (interruptSignal()) return traits_type::eof();
  }
}

namespace {

std::string kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode)) return "a device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "something else";
}

ScriptInput reading(int descriptor, bool owned) {
  ScriptInput input;
  input.buffer = std::make_unique<DescriptorBuffer>(descriptor, owned);
  // The stream points at the buffer on the heap, so moving a ScriptInput leaves that pointer good.
  input.stream = std::make_unique<std::istream>(input.buffer.get());
  return input;
}

std::variant<ScriptInput, std::string> standardInput() {
  struct stat status {};
  if (::fstat(STDIN_FILENO, &status) != 0)
    return std::string("--script -: standard input is closed");
  bool terminal = ::isatty(STDIN_FILENO) != 0;
  // A socket is a pipe of another kind: how many programs (Node among them) feed a child.
  bool stream = S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode);
  // A terminal is a character device too, so only isatty tells it from the devices refused here.
  if (!S_ISREG(status.st_mode) && !stream && !terminal)
    return "--script -: standard input is " + kindOf(status.st_mode) +
           ", not a file, a pipe or a terminal";
  // Not owned: descriptor 0 stays open when the buffer goes.
  return reading(STDIN_FILENO, false);
}

}  // namespace

std::variant<ScriptInput, std::string> openScript(const std::string& name) {
  if (name == "-") return standardInput();
  std::string shown = engine::printable(name);
  // Not blocking: opening a FIFO would wait for a writer before the check below could refuse it.
  int descriptor = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return "--script: cannot read " + shown + ": " + std::strerror(errno);
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    // A folder gets this far because opening one read-only succeeds.
    std::string kind = kindOf(status.st_mode);
    ::close(descriptor);
    return "--script: " + shown + " is " + kind + ", not a regular file";
  }
  ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  return reading(descriptor, true);
}
