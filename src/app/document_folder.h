#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/world.h"

// Writes `contents` as a new file in `folder` under `name`, or, where a file has that name,
// under "name (2)", "name (3)" and so on before its extension: never over an earlier file, also
// when two saves run at once. The contents go into a temporary file in the folder first, which
// is linked under its name only once written whole, so a failure leaves nothing behind; the
// outcome names the file or says why in a sentence. A folder that no one may write to is not
// written to, even by an administrator.
platform::SaveOutcome saveInto(const std::filesystem::path& folder, std::string_view name,
                               std::string_view contents);

// The learner's documents folder: XDG_DOCUMENTS_DIR from the environment, else the home folder
// (HOME), else the working folder; none where there is none of them.
std::optional<std::filesystem::path> documentsFolder();

// Saves into `chosen`, or else into the documents folder as it is when the save is made; with
// no folder at all, the outcome says so.
platform::SaveOutcome saveIntoDocuments(const std::optional<std::filesystem::path>& chosen,
                                        std::string_view name, std::string_view contents);
