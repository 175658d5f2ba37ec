#pragma once

#include <filesystem>
#include <string>
#include <variant>

// The folder of the app's scenes and assets: `data` beside the executable, or, for an executable
// inside the build tree, the build tree's copy. When none holds them, a message naming every
// folder looked in.
std::variant<std::filesystem::path, std::string> findDataFolder(
    const std::filesystem::path& executable, const std::filesystem::path& buildTree,
    const std::filesystem::path& buildData);

// Whether `folder` holds the app's data: scenes/ and assets/.
bool holdsData(const std::filesystem::path& folder);

// The same for this process's executable and the tree it was built in.
std::variant<std::filesystem::path, std::string> dataFolder();
