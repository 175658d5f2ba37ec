/*
 * Gives each saving test an empty folder named after the running test, and lets it compare the
 * names and exact bytes left there.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

// A folder of its own for each test of saving, gone afterwards.
class SaveFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::path(::testing::TempDir()) /
              ("notebook-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that ended before TearDown may have left files under this same name.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    // Owner access comes back first: remove_all throws if it cannot delete entries from an
    // unwritable folder.
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
    std::filesystem::remove_all(folder_);
  }
  std::set<std::string> files() const {
    std::set<std::string> names;
    // Dot files are listed too, so a leftover temporary file shows up.
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      names.insert(entry.path().filename());
    return names;
  }
  // A file that cannot be opened gives an empty string, just as an empty file does.
  static std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::filesystem::path folder_;
};
