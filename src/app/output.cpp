/*
 * Flushes a stream, clearing errno first so that no stale error is reported.
 */
#include "app/output.h"

#include <cerrno>
#include <cstring>

std::optional<std::string> flushed(std::ostream& out) {
  if (!out) return "an earlier write failed";
  errno = 0;
  out.flush();
  if (out) return std::nullopt;
  return errno != 0 ? std::strerror(errno) : "the write failed";
}
