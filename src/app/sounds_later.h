#pragma once

#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "app/data_check.h"

// Decoding the sounds whole is most of what trying the shipped files costs, and nothing the
// window does while it opens needs them: in the window, the check's trial leaves the sounds to
// decode beside the window's opening, and their problems stop the app before its first frame as
// any other problem does.
class SoundsLater {
 public:
  explicit SoundsLater(FileTrial trial) : trial_(std::move(trial)) {}

  // Tries every file but the sounds now, and starts on the sounds; theirs come from problems().
  Findings operator()(const std::vector<std::filesystem::path>& files);
  // The sounds' problems, each naming its file, once they are decoded.
  std::vector<std::string> problems();

 private:
  FileTrial trial_;
  std::future<Findings> sounds_;
};
