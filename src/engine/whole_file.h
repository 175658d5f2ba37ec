#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// Puts `bytes` in place of `file` whole or not at all: they go into a temporary file beside it,
// which is flushed to the disk and renamed over it, and then the folder is flushed, so that a
// crash or a power cut at any moment leaves either the old file or the new one, never a part of
// one. A failure removes the temporary file. Returns 0, or the errno of the step that failed.
int replaceWholeFile(const std::filesystem::path& file, std::string_view bytes);

// The temporary files that writes of `file` left behind when their process was killed before it
// could rename them go; those of a process still running stay.
void removeLeftovers(const std::filesystem::path& file);

// Writes all of `bytes` to an open file, flushes it to the disk when it is a regular file, and
// closes it, each step checked. Returns 0, or the errno of the step that failed; the descriptor is
// closed either way.
int writeAndClose(int descriptor, std::string_view bytes, bool regular);

// replaceWholeFile for a file that the user names: one that exists and is not a regular file (a
// device, a pipe) is written straight, and checked the same way. Returns a message naming the
// file and the reason on failure; `what` says what the file is ("the screenshot").
std::optional<std::string> writeWholeFile(const std::filesystem::path& file,
                                          std::span<const unsigned char> bytes,
                                          const std::string& what);

}  // namespace engine
