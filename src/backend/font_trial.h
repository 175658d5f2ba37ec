#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace backend {

// Why text cannot be written with a font, naming it, or nothing when it can: it is opened as the
// text renderer opens it at the sizes text takes, from a small window to a large screen, and a
// line of the app's letters written at the size of most text must leave ink. SDL_ttf must be
// initialised. Fonts can be tried side by side with one `opening` lock among them: SDL_ttf opens
// and closes every font through one FreeType library, which does one at a time.
std::optional<std::string> fontProblem(const std::filesystem::path& font, std::mutex& opening);

}  // namespace backend
