/*
 * Loads a whole regular file into a string, byte for byte, or gives back the system's reason for
 * failing as a short phrase. The kind of file is checked before opening.
 */
#include "engine/file_text.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

namespace engine {
namespace {

Unreadable because(int error) {
  std::string cause = std::generic_category().message(error);
  // Lowered so that the cause can follow other words in a message; the cast is there because
  // tolower is undefined for negative chars.
  if (!cause.empty())
    cause[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(cause[0])));
  return {cause};
}

}  // namespace

std::variant<std::string, Unreadable> readText(const std::filesystem::path& file) {
  std::error_code error;
  auto status = std::filesystem::status(file, error);
  if (error) return because(error.value());
  if (std::filesystem::is_directory(status)) return Unreadable{"is a folder"};
  if (!std::filesystem::is_regular_file(status)) return Unreadable{"is not a regular file"};
  errno = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::fopen(file.c_str(), "rb"),
                                                         &std::fclose);
  if (!stream) return because(errno);
  std::string text;
  char block[1 << 16];
  while (std::size_t got = std::fread(block, 1, sizeof block, stream.get()))
    text.append(block, got);
  // A count of zero ends the loop at the end of the file and on a failure alike; only ferror tells
  // them apart.
  if (std::ferror(stream.get())) return because(errno);
  return text;
}

}  // namespace engine
