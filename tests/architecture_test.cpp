/*
 * Reads the source files as text and searches each line for includes its folder may not have, so a
 * forbidden dependency fails here even though it compiles.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

// The app's components reach the engine only through platform/; the engine knows nothing of SDL;
// the app reaches the backend through its two headers, which bring no SDL.
TEST(Architecture, EachFolderIncludesOnlyWhatItMaySee) {
  struct Rule {
    const char* folder;
    std::regex forbidden;
  };
  const std::regex outsideComponents(R"(#include\s*[<"](engine|backend|app)/|#include\s*<SDL)");
  // In the last rule the lookahead lets the two permitted headers through: "backend/backend.h"
  // does not match, while "backend/window.h" does and fails.
  const Rule rules[] = {
      {"src/lessons", outsideComponents},
      {"src/shell", outsideComponents},
      {"src/sound", outsideComponents},
      {"src/ads", outsideComponents},
      {"src/platform",
       std::regex(
           R"(#include\s*[<"](engine|backend|app|lessons|shell|sound|ads)/|#include\s*<SDL)")},
      {"src/engine",
       std::regex(R"(#include\s*[<"](backend|app|lessons|shell|sound|ads)/|#include\s*<SDL)")},
      {"src/app",
       std::regex(R"(#include\s*[<"]backend/(?!backend\.h|file_trials\.h)|#include\s*<SDL)")}};
  for (const Rule& rule : rules) {
    std::filesystem::path folder = std::filesystem::path(GASLAWS_SOURCE_DIR) / rule.folder;
    // A folder that does not exist is passed over without failing, so a renamed folder must be
    // renamed in the rules too.
    if (!std::filesystem::exists(folder)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      std::ifstream in(entry.path());
      int number = 0;
      for (std::string line; std::getline(in, line);) {
        ++number;
        // EXPECT rather than ASSERT, so one run lists every offending line.
        EXPECT_FALSE(std::regex_search(line, rule.forbidden))
            << entry.path().string() << ":" << number << ": " << line;
      }
    }
  }
}
