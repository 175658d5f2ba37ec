#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/document_folder.h"
#include "save_folder.h"

// The file systems a learner saves onto do not all offer hard links or a rename that refuses an
// existing name: a USB stick's exFAT through FUSE refuses link() with EPERM and RENAME_NOREPLACE
// with EINVAL. This test binary stands in for such a file system by answering both calls itself
// while a test asks it to; the app's code, linked into it, calls these in place of the C
// library's.
namespace {
std::atomic<int> refusedLink{0};
std::atomic<int> refusedRename{0};
}  // namespace

extern "C" int link(const char* from, const char* to) noexcept {
  if (int error = refusedLink.load()) {
    errno = error;
    return -1;
  }
  using Link = int (*)(const char*, const char*);
  static Link real = reinterpret_cast<Link>(::dlsym(RTLD_NEXT, "link"));
  return real(from, to);
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                         unsigned int flags) noexcept {
  if (int error = refusedRename.load()) {
    errno = error;
    return -1;
  }
  using Rename = int (*)(int, const char*, int, const char*, unsigned int);
  static Rename real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "renameat2"));
  return real(fromFolder, from, toFolder, to, flags);
}

namespace {

namespace fs = std::filesystem;

// The folder's fixture, with both calls answered by the C library again afterwards.
class SaveFileSystems : public SaveFolder {
 protected:
  void TearDown() override {
    refusedLink = 0;
    refusedRename = 0;
    SaveFolder::TearDown();
  }
};

}  // namespace

// Where neither way of naming is offered, the table is written under a name made new: saved
// whole, never over an earlier file, and nothing else left in the folder.
TEST_F(SaveFileSystems, ATableIsSavedWhereHardLinksAndExclusiveRenamesAreRefused) {
  struct Case {
    const char* fileSystem;
    int link, rename;
  };
  const Case cases[] = {
      {"exFAT through FUSE", EPERM, EINVAL},
      {"a FUSE file system without either", ENOSYS, ENOSYS},
      {"one that answers not supported", EOPNOTSUPP, EOPNOTSUPP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileSystem);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    std::ofstream(folder_ / "Ball notebook.csv") << "an earlier table";
    refusedLink = c.link;
    refusedRename = c.rename;
    platform::SaveOutcome first = saveInto(folder_, "Ball notebook.csv", "Trial\r\n1\r\n");
    platform::SaveOutcome second = saveInto(folder_, "Ball notebook.csv", "Trial\r\n2\r\n");
    refusedLink = 0;
    refusedRename = 0;
    ASSERT_TRUE(first.saved()) << first.problem;
    ASSERT_TRUE(second.saved()) << second.problem;
    EXPECT_EQ(first.path, (folder_ / "Ball notebook (2).csv").string());
    EXPECT_EQ(second.path, (folder_ / "Ball notebook (3).csv").string());
    EXPECT_EQ(contents(first.path), "Trial\r\n1\r\n");
    EXPECT_EQ(contents(second.path), "Trial\r\n2\r\n");
    EXPECT_EQ(contents(folder_ / "Ball notebook.csv"), "an earlier table");
    EXPECT_EQ(files(), (std::set<std::string>{"Ball notebook.csv", "Ball notebook (2).csv",
                                              "Ball notebook (3).csv"}));
  }
}

// A save cut short between its temporary file and its name leaves the temporary file: the next
// save removes one that old, and leaves a fresh one, which a save under way may still own.
TEST_F(SaveFileSystems, TheNextSaveRemovesAnOldTemporaryFileOfOurs) {
  fs::path stale = folder_ / ".Ball notebook.csv.Ab12Cd";
  fs::path fresh = folder_ / ".Ball notebook.csv.Ef34Gh";
  fs::path another = folder_ / ".Ball notebook.csv.kept.txt";
  for (const fs::path& file : {stale, fresh, another}) std::ofstream(file) << "cut short";
  auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
  fs::last_write_time(stale, hourAgo);
  fs::last_write_time(another, hourAgo);
  platform::SaveOutcome outcome = saveInto(folder_, "Ball notebook.csv", "Trial\r\n");
  ASSERT_TRUE(outcome.saved()) << outcome.problem;
  EXPECT_EQ(files(),
            (std::set<std::string>{"Ball notebook.csv", fresh.filename(), another.filename()}));
}

// Without a home, a documents folder or a working folder the app still runs; a save says why it
// cannot be made.
TEST_F(SaveFileSystems, NoFolderToSaveInIsTheSavesSentence) {
  platform::SaveOutcome chosen = saveIntoDocuments(folder_, "Ball notebook.csv", "Trial\r\n");
  EXPECT_TRUE(chosen.saved()) << chosen.problem;
  fs::path gone = folder_ / "gone";
  fs::create_directories(gone);
  fs::path before = fs::current_path();
  fs::current_path(gone);
  fs::remove(gone);
  std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  const char* documents = std::getenv("XDG_DOCUMENTS_DIR");
  std::string kept = documents ? documents : "";
  ::unsetenv("HOME");
  ::unsetenv("XDG_DOCUMENTS_DIR");
  platform::SaveOutcome none = saveIntoDocuments(std::nullopt, "Ball notebook.csv", "Trial\r\n");
  if (!home.empty()) ::setenv("HOME", home.c_str(), 1);
  if (documents) ::setenv("XDG_DOCUMENTS_DIR", kept.c_str(), 1);
  fs::current_path(before);
  EXPECT_FALSE(none.saved());
  EXPECT_EQ(none.problem,
            "The table could not be saved: there is no documents folder, home folder or working "
            "folder to save it in.");
}
