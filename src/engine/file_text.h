#pragma once

#include <filesystem>
#include <string>
#include <variant>

namespace engine {

// Why a file could not be read, in words for a message: "permission denied", "is a folder".
struct Unreadable {
  std::string cause;
};

// The whole of a regular file. A folder or any other kind of file is refused before it is
// opened, so a read never waits on a pipe.
std::variant<std::string, Unreadable> readText(const std::filesystem::path& file);

}  // namespace engine
