/*
 * Finds the folder to read scenes and assets from. dataFolder() hands the running executable's
 * path and two build-time paths to findDataFolder(), which returns the first candidate that
 * holdsData() accepts, or a message for the user.
 */
#include "app/data_folder.h"

#include <algorithm>
#include <vector>

namespace fs = std::filesystem;

bool holdsData(const fs::path& folder) {
  std::error_code error;
  return fs::is_directory(folder / "scenes", error) && fs::is_directory(folder / "assets", error);
}

namespace {

bool inside(const fs::path& file, const fs::path& folder) {
  // Compares path text without resolving links: /b/app/x against /b gives app/x, inside, while
  // /c/x gives ../c/x. The result is empty when no relative path exists, as between an absolute
  // and a relative one.
  fs::path relative = file.lexically_normal().lexically_relative(folder.lexically_normal());
  return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

std::variant<fs::path, std::string> findDataFolder(const fs::path& executable,
                                                   const fs::path& buildTree,
                                                   const fs::path& buildData) {
  std::vector<fs::path> candidates;
  if (!executable.empty()) candidates.push_back(executable.parent_path() / "data");
  if (!buildTree.empty() && !executable.empty() && inside(executable, buildTree) &&
      std::find(candidates.begin(), candidates.end(), buildData) == candidates.end())
    candidates.push_back(buildData);
  for (const fs::path& folder : candidates)
    if (holdsData(folder)) return folder;
  std::string message = "no data folder (with scenes/ and assets/) found; looked in";
  if (candidates.empty()) message += " nothing: the executable's own path is unknown";
  for (std::size_t i = 0; i < candidates.size(); ++i)
    message += (i == 0 ? " " : ", ") + candidates[i].string();
  return message;
}

std::variant<fs::path, std::string> dataFolder() {
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  // An empty path leaves no candidates, which findDataFolder() turns into its own message.
  if (error) self.clear();
  return findDataFolder(self, GASLAWS_BUILD_TREE, GASLAWS_BUILD_DATA_DIR);
}
