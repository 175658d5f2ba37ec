#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

// A USB stick's exFAT as a learner's desktop mounts it: a file system image made with
// mkfs.exfat (Debian's exfatprogs) and mounted through FUSE with mount.exfat-fuse (exfat-fuse),
// on a loop device where FUSE asks for a block device (as root). Whatever it made, the mount,
// the loop device, the image and its folder, goes with it, also when a test fails.
class ExfatStick {
 public:
  ExfatStick() = default;
  ExfatStick(const ExfatStick&) = delete;
  ExfatStick& operator=(const ExfatStick&) = delete;
  ~ExfatStick() { remove(); }

  // Makes and mounts the stick; why it cannot be had on this machine, if so.
  std::optional<std::string> mount() {
    for (const char* tool : {"mkfs.exfat", "mount.exfat-fuse"})
      if (!toolPath(tool))
        return std::string("no ") + tool + " here (Debian's exfatprogs and exfat-fuse)";
    if (::access("/dev/fuse", R_OK | W_OK) != 0) return std::string("no /dev/fuse to mount with");
    static std::atomic<int> made{0};
    root_ = std::filesystem::path(::testing::TempDir()) /
            ("exfat-stick-" + std::to_string(::getpid()) + "-" + std::to_string(made++));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "mounted");
    std::ofstream(image()).close();
    std::filesystem::resize_file(image(), 16 << 20);
    if (auto problem = run(*toolPath("mkfs.exfat") + " " + quoted(image())))
      return "mkfs.exfat failed: " + *problem;
    // As root FUSE asks for a block device; anyone else mounts the image itself.
    if (::geteuid() == 0) {
      if (auto problem = run("losetup --find --show " + quoted(image()), &device_))
        return "no loop device for the image: " + *problem;
      while (!device_.empty() && (device_.back() == '\n' || device_.back() == ' '))
        device_.pop_back();
    }
    std::string source = device_.empty() ? image().string() : device_;
    if (auto problem =
            run(*toolPath("mount.exfat-fuse") + " " + quoted(source) + " " + quoted(folder())))
      return "mount.exfat-fuse cannot mount here: " + *problem;
    mounted_ = true;
    return std::nullopt;
  }

  std::filesystem::path folder() const { return root_ / "mounted"; }

 private:
  std::filesystem::path image() const { return root_ / "stick.img"; }

  static std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

  static std::optional<std::string> toolPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(std::string(path ? path : "") + ":/usr/sbin:/sbin");
    for (std::string folder; std::getline(folders, folder, ':');)
      if (!folder.empty() && ::access((folder + "/" + tool).c_str(), X_OK) == 0)
        return folder + "/" + tool;
    return std::nullopt;
  }

  // Runs a shell command; what it printed when it failed. Its output goes to `output`.
  std::optional<std::string> run(const std::string& command, std::string* output = nullptr) const {
    std::filesystem::path log = root_ / "command.log";
    int raw = std::system((command + " >" + quoted(log) + " 2>&1 </dev/null").c_str());
    std::ifstream in(log);
    std::stringstream printed;
    printed << in.rdbuf();
    if (output) *output = printed.str();
    if (WIFEXITED(raw) && WEXITSTATUS(raw) == 0) return std::nullopt;
    std::string said = printed.str();
    while (!said.empty() && said.back() == '\n') said.pop_back();
    return said.empty() ? "exit status " + std::to_string(raw) : said;
  }

  void remove() {
    if (root_.empty()) return;
    if (mounted_) {
      // The file system may still be busy for a moment with what the app wrote.
      std::string unmount = ::geteuid() == 0 ? "umount " : "fusermount -u ";
      for (int attempt = 0; attempt < 50 && mounted_; ++attempt) {
        mounted_ = run(unmount + quoted(folder())).has_value();
        if (mounted_) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      EXPECT_FALSE(mounted_) << "the stick stays mounted on " << folder();
    }
    if (!device_.empty()) {
      EXPECT_FALSE(run("losetup --detach " + device_)) << device_;
    }
    device_.clear();
    // Never through a mount that stayed.
    if (!mounted_) std::filesystem::remove_all(root_);
    root_.clear();
  }

  std::filesystem::path root_;
  std::string device_;
  bool mounted_ = false;
};
