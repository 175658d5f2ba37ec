#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace backend {

// Writes `bytes` to `file` whole or not at all: into a temporary file in the same folder, which
// replaces `file` only after every write, the flush to the disk and the close succeeded. A file
// that exists and is not a regular file (a device, a pipe) is written straight, and checked the
// same way. Returns a message naming the file and the reason on failure; `what` says what the
// file is ("the screenshot").
std::optional<std::string> writeWholeFile(const std::filesystem::path& file,
                                          std::span<const unsigned char> bytes,
                                          const std::string& what);

}  // namespace backend
