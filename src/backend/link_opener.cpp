/*
 * Observes the world and hands on only addresses that name an existing file under its folder.
 * openUrl has pageFile turn the name into an absolute path and fileUrl turn that into an address
 * for open_. A refused name is dropped silently, while a failed opening is reported on standard
 * error. The world must outlive the LinkOpener, whose destructor unregisters from it.
 */
#include "backend/link_opener.h"

#include <SDL.h>

#include <iostream>
#include <optional>

namespace backend {

namespace fs = std::filesystem;

namespace {

bool plain(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~' ||
         byte == '/';
}

// The file a page's name stands for: a plain name or relative path inside `folder` that exists
// there, never an address with a scheme nor one that climbs out with "..".
std::optional<fs::path> pageFile(const fs::path& folder, const std::string& url) {
  if (url.empty() || url.find(':') != std::string::npos || url.front() == '/') return std::nullopt;
  // Normalising brings a \"..\" that climbs out to the front, so the first part alone tells:
  // a/../../b.html becomes ../b.html.
  fs::path relative = fs::path(url).lexically_normal();
  if (relative.empty() || *relative.begin() == "..") return std::nullopt;
  std::error_code error;
  fs::path file = fs::absolute(folder / relative, error);
  if (error || !fs::is_regular_file(file, error)) return std::nullopt;
  return file.lexically_normal();
}

}  // namespace

std::string fileUrl(const fs::path& file) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string url = "file://";
  // Unsigned, so that bytes above 127 give digit indexes from 0 to 15: 0xC3 becomes %C3, as a
  // space becomes %20.
  for (unsigned char byte : file.generic_string()) {
    if (plain(byte)) {
      url += static_cast<char>(byte);
    } else {
      url += '%';
      url += digits[byte >> 4];
      url += digits[byte & 15];
    }
  }
  return url;
}

LinkOpener::LinkOpener(engine::World& world, fs::path folder, Open open)
    : world_(world), folder_(std::move(folder)), open_(std::move(open)) {
  if (!open_) open_ = [](const std::string& url) { return SDL_OpenURL(url.c_str()); };
  world_.addObserver(*this);
}

LinkOpener::~LinkOpener() { world_.removeObserver(*this); }

void LinkOpener::openUrl(const std::string& url) {
  std::optional<fs::path> file = pageFile(folder_, url);
  if (!file) return;
  std::string address = fileUrl(*file);
  if (open_(address) != 0)
    std::cerr << "gaslaws: the browser could not be opened on " << address << ": " << SDL_GetError()
              << "\n";
}

}  // namespace backend
