#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "platform/resources.h"

namespace engine {

// A picture's natural size, or the message why it cannot be read.
using PictureSize = std::variant<std::pair<float, float>, std::string>;

// Clips and sprites by resource path ("Sounds/SFXPanelOpen"), from the assets folder: a clip is
// a .wav or an Ogg Vorbis .ogg file, a sprite an .svg or .png file. Loaded once and kept for the
// life of the store.
class ResourceStore {
 public:
  explicit ResourceStore(std::filesystem::path assets);

  const platform::Clip* clip(std::string_view path);
  const platform::Sprite* sprite(std::string_view path);
  bool hasClip(std::string_view path) const;
  bool hasSprite(std::string_view path) const;
  // The file behind a resource path, for the backend to decode.
  std::optional<std::filesystem::path> clipFile(std::string_view path) const;
  std::optional<std::filesystem::path> spriteFile(std::string_view path) const;
  const std::filesystem::path& root() const { return root_; }
  // pictureSize of a file, read once: every scene that shows a picture checks its size.
  PictureSize sizeOf(const std::filesystem::path& file) const;

  // A sound file of the assets folder that comes in while the app runs (the browser loads the
  // sounds after the first frame): until it arrives it counts as there, and its clip is of no
  // known length, so that a clip playing from it plays on instead of ending at once.
  void expectSound(const std::filesystem::path& file);
  bool soundExpected(const std::filesystem::path& file) const { return expected_.contains(file); }
  // The expected file is in: its clip's length is read from it. False when it holds no sound.
  bool soundArrived(const std::filesystem::path& file);

 private:
  std::filesystem::path root_;
  std::map<std::string, std::unique_ptr<platform::Clip>, std::less<>> clips_;
  std::map<std::string, std::unique_ptr<platform::Sprite>, std::less<>> sprites_;
  mutable std::mutex sizesLock_;  // scenes may be checked on several threads
  mutable std::map<std::filesystem::path, PictureSize> sizes_;
  std::set<std::filesystem::path> expected_;
};

// Length in seconds of a clip's file, WAVE or Ogg Vorbis by its extension.
std::optional<float> clipSeconds(const std::filesystem::path& file);

// Length in seconds of a PCM WAVE file; nothing when the file is no such file.
std::optional<float> waveSeconds(const std::filesystem::path& file);
// Length in seconds of an Ogg Vorbis file; nothing when the file is no such file.
std::optional<float> vorbisSeconds(const std::filesystem::path& file);
// Natural size of an SVG (width and height attributes, else its viewBox) or PNG picture, or the
// message why it cannot be read, naming the file.
PictureSize pictureSize(const std::filesystem::path& file);
// The corner radius of an SVG picture's outline (platform::Sprite::corner): its first shape, when
// a rectangle or circle that spans at least 80% of the picture's width and height.
float pictureCorner(const std::filesystem::path& file, float width, float height);

}  // namespace engine
