#pragma once

#include <filesystem>
#include <optional>

#include "app/kept_store.h"

// The desktop's kept state: one file, read at start and replaced whole at each change, so that a
// kill or a power cut at any moment leaves the old file or the new one. Its folder is made when
// the first change is kept; what interrupted writes left behind goes then.
class StateFile final : public KeptStore {
 public:
  explicit StateFile(std::filesystem::path file) : file_(std::move(file)) {}

  Read read() override;
  std::optional<std::string> write(std::string_view text) override;
  Moved setAside(std::string_view kind) override;
  std::string where() const override { return file_.parent_path().string(); }

 private:
  std::filesystem::path file_;
  bool folderMade_ = false;
};

// The file's name in the folder it is kept in.
inline constexpr const char* stateFileName = "notebook.json";

// Where the learner's state is kept: $XDG_STATE_HOME/gaslaws/notebook.json, else
// ~/.local/state/gaslaws/notebook.json (a relative XDG_STATE_HOME does not count); none without
// a home folder.
std::optional<std::filesystem::path> learnersStateFile();
