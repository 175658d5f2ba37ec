/*
 * Turns resource paths into files under the assets folder and reads the few facts the engine needs
 * from them: a sound's length, a picture's natural size and the corner radius of its outline. The
 * store tries the known endings in turn, asks the free functions below for the facts and keeps the
 * result in a map, so that a later request for the path gets the same object. Sounds still to
 * arrive are held in expected_, which both the search and the clip lengths consult. sizesLock_
 * guards the picture sizes alone; the clip and sprite maps have no lock.
 */
#include "engine/resources.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>

#include "engine/svg_tags.h"
#include "platform/format.h"

namespace engine {
namespace {

// The top byte is widened before its shift: as an int, a byte of 0x80 or more shifted by 24 would
// reach the sign bit. The bytes 44 AC 00 00 give 0xAC44, which is 44100.
std::uint32_t little32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint32_t big32(const unsigned char* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// The endings are tried in the order given, so a clip that has both a .wav and an .ogg file is the
// .wav. A file in `expected` counts as found before it is on the disk.
std::optional<std::filesystem::path> existing(const std::filesystem::path& root,
                                              std::string_view path,
                                              std::initializer_list<const char*> endings,
                                              const std::set<std::filesystem::path>& expected) {
  // A resource path never climbs out of the assets folder.
  if (path.empty() || path.find("..") != std::string_view::npos || path.front() == '/')
    return std::nullopt;
  for (const char* ending : endings) {
    // The ending is appended, not exchanged for another, so a dot in the resource path stays part
    // of the name: "a.b" looks for "a.b.wav".
    std::filesystem::path file = root / (std::string(path) + ending);
    std::error_code error;
    if (expected.contains(file) || std::filesystem::is_regular_file(file, error)) return file;
  }
  return std::nullopt;
}

// One side of a picture's size as its file writes it, if it is a number a float holds.
std::optional<float> side(const std::string& written) {
  auto number = platform::readNumber(written);
  // The comparison is negated so that a NaN would be refused along with the negative numbers; zero
  // passes. The upper limit keeps the cast below within a float.
  if (!number || !(*number >= 0) || *number > std::numeric_limits<float>::max())
    return std::nullopt;
  return static_cast<float>(*number);
}

std::variant<std::pair<float, float>, std::string> sizeOf(const std::string& across,
                                                          const std::string& down,
                                                          const char* acrossName,
                                                          const char* downName,
                                                          const std::string& where) {
  // A value of any length may stand there; the message keeps one line of it.
  auto shown = [](const std::string& written) {
    constexpr std::size_t longest = 80;
    return written.size() <= longest ? written : written.substr(0, longest) + "…";
  };
  auto width = side(across), height = side(down);
  // The width is judged first, so when both values are bad the message names the width.
  if (!width)
    return where + "the svg element's " + acrossName + " \"" + shown(across) + "\" is no size";
  if (!height)
    return where + "the svg element's " + downName + " \"" + shown(down) + "\" is no size";
  return std::pair{*width, *height};
}

}  // namespace

ResourceStore::ResourceStore(std::filesystem::path assets) : root_(std::move(assets)) {}

std::optional<std::filesystem::path> ResourceStore::clipFile(std::string_view path) const {
  return existing(root_, path, {".wav", ".ogg"}, expected_);
}

std::optional<std::filesystem::path> ResourceStore::spriteFile(std::string_view path) const {
  // The set is empty because only sounds can be expected; a picture has to be on the disk.
  return existing(root_, path, {".svg", ".png"}, {});
}

bool ResourceStore::hasClip(std::string_view path) const { return clipFile(path).has_value(); }
bool ResourceStore::hasSprite(std::string_view path) const { return spriteFile(path).has_value(); }

const platform::Clip* ResourceStore::clip(std::string_view path) {
  if (auto found = clips_.find(path); found != clips_.end()) return found->second.get();
  auto file = clipFile(path);
  if (!file) return nullptr;
  // An expected file may not be there to read yet, so its length stands at infinity until
  // soundArrived sets it. When no length can be read the result is null and nothing is kept, so
  // the next call tries again.
  auto seconds = soundExpected(*file) ? std::numeric_limits<float>::infinity() : clipSeconds(*file);
  if (!seconds) return nullptr;
  auto clip = std::make_unique<platform::Clip>(platform::Clip{std::string(path), *seconds});
  // The clip sits on the heap and its entry is not removed again, so the pointer stays good for
  // the life of the store. That is also how soundArrived can change the length of a clip already
  // handed out.
  return clips_.emplace(std::string(path), std::move(clip)).first->second.get();
}

const platform::Sprite* ResourceStore::sprite(std::string_view path) {
  if (auto found = sprites_.find(path); found != sprites_.end()) return found->second.get();
  auto file = spriteFile(path);
  if (!file) return nullptr;
  // Scene files are refused for a picture of no readable size; one asked for by path alone
  // has none.
  auto read = sizeOf(*file);
  auto* size = std::get_if<std::pair<float, float>>(&read);
  std::pair<float, float> none{0.0f, 0.0f};
  if (!size) size = &none;
  auto sprite = std::make_unique<platform::Sprite>(
      platform::Sprite{std::string(path), size->first, size->second,
                       pictureCorner(*file, size->first, size->second)});
  return sprites_.emplace(std::string(path), std::move(sprite)).first->second.get();
}

void ResourceStore::expectSound(const std::filesystem::path& file) { expected_.insert(file); }

bool ResourceStore::soundArrived(const std::filesystem::path& file) {
  assert(expected_.contains(file) && "a sound that was not expected");
  expected_.erase(file);
  auto seconds = clipSeconds(file);
  // Turns the file back into the key of clips_: Sounds/Open.ogg under the root becomes
  // "Sounds/Open", with forward slashes on every platform. A clip not asked for yet has no entry
  // and reads its length on first use. One whose file holds no sound gets length 0 in place of
  // infinity.
  std::string path = std::filesystem::relative(file, root_).replace_extension().generic_string();
  if (auto found = clips_.find(path); found != clips_.end())
    found->second->seconds = seconds.value_or(0.0f);
  return seconds.has_value();
}

PictureSize ResourceStore::sizeOf(const std::filesystem::path& file) const {
  {
    std::lock_guard lock(sizesLock_);
    if (auto found = sizes_.find(file); found != sizes_.end()) return found->second;
  }
  PictureSize size = pictureSize(file);  // not under the lock: the reads go on side by side
  // Two threads may have read the same file meanwhile. emplace keeps the first result, and both
  // return a copy of that one.
  std::lock_guard lock(sizesLock_);
  return sizes_.emplace(file, std::move(size)).first->second;
}

std::optional<float> clipSeconds(const std::filesystem::path& file) {
  return file.extension() == ".ogg" ? vorbisSeconds(file) : waveSeconds(file);
}

// Walks the chunks of the file until the sound data. The format chunk has to come before it, since
// the byte rate is known from there; a file that ends first makes a read fail, which ends the loop
// with nothing.
std::optional<float> waveSeconds(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::array<unsigned char, 12> riff{};
  if (!in.read(reinterpret_cast<char*>(riff.data()), riff.size())) return std::nullopt;
  if (std::string(riff.begin(), riff.begin() + 4) != "RIFF" ||
      std::string(riff.begin() + 8, riff.end()) != "WAVE")
    return std::nullopt;
  std::uint32_t byteRate = 0;
  for (;;) {
    std::array<unsigned char, 8> chunk{};
    if (!in.read(reinterpret_cast<char*>(chunk.data()), chunk.size())) return std::nullopt;
    std::string id(chunk.begin(), chunk.begin() + 4);
    std::uint32_t size = little32(chunk.data() + 4);
    if (id == "fmt ") {
      std::array<unsigned char, 16> format{};
      if (size < 16 || !in.read(reinterpret_cast<char*>(format.data()), format.size()))
        return std::nullopt;
      byteRate = little32(format.data() + 8);
      // Skips the rest of a longer format chunk and the pad byte that follows a chunk of odd size:
      // a size of 18 skips 2 bytes.
      in.seekg(size - 16 + (size & 1), std::ios::cur);
    } else if (id == "data") {
      // A header that claims more sound than the file holds would have the mixer read past it.
      std::error_code error;
      auto length = std::filesystem::file_size(file, error);
      // The position is now just past the chunk's header. In a file of 1000 bytes with the data at
      // 44, the chunk may claim up to 956. The min keeps the unsigned subtraction from wrapping
      // round.
      auto at = static_cast<std::uintmax_t>(std::max<std::streamoff>(in.tellg(), 0));
      if (byteRate == 0 || error || size > length - std::min(at, length)) return std::nullopt;
      // 88200 bytes at 176400 bytes a second are 0.5 seconds.
      return static_cast<float>(static_cast<double>(size) / byteRate);
    } else {
      in.seekg(size + (size & 1), std::ios::cur);
    }
  }
}

std::optional<float> vorbisSeconds(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  // Read at once: a character at a time takes milliseconds, and every sound is read at start.
  std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
  auto at = [&](std::size_t offset) {
    return reinterpret_cast<const unsigned char*>(bytes.data()) + offset;
  };
  // The first page holds the identification header with the sample rate.
  constexpr std::size_t pageHeader = 27;
  if (bytes.size() < pageHeader || bytes.compare(0, 4, "OggS") != 0) return std::nullopt;
  // Byte 26 counts the entries of the segment table, one byte each, that stands between the page
  // header and the packet: with one entry the packet starts at 28. The test below leaves room for
  // the rate, at bytes 12 to 15 of the packet.
  std::size_t packet = pageHeader + *at(26);
  if (bytes.size() < packet + 16 || bytes.compare(packet, 7, "\x01vorbis") != 0)
    return std::nullopt;
  std::uint32_t rate = little32(at(packet + 12));
  // The last page's granule position is the number of samples of the whole stream.
  std::size_t last = bytes.rfind("OggS");
  if (rate == 0 || last == std::string::npos || bytes.size() < last + pageHeader)
    return std::nullopt;
  std::uint64_t samples = 0;
  // The position is stored low byte first, so the loop starts from the highest of its eight bytes.
  // 96000 samples at a rate of 48000 give 2 seconds.
  for (int k = 7; k >= 0; --k) samples = (samples << 8) | *at(last + 6 + k);
  if (samples == ~std::uint64_t{0}) return std::nullopt;  // a page with no finished packet
  return static_cast<float>(static_cast<double>(samples) / rate);
}

PictureSize pictureSize(const std::filesystem::path& file) {
  std::string where = file.string() + ": ";
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  // tellg gives -1 for a file that did not open, which becomes length 0. Such a file then ends in
  // one of the messages below, as too short or as having no svg element.
  std::streamoff length = std::max<std::streamoff>(in.tellg(), 0);
  in.seekg(0);
  if (file.extension() == ".png") {
    std::array<unsigned char, 24> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size()))
      return where + "too short for a PNG picture";
    std::uint32_t width = big32(head.data() + 16), height = big32(head.data() + 20);
    // Decoding what such a header claims would take gigabytes; no screen shows that much.
    constexpr std::uint32_t largest = 16384;
    if (width == 0 || height == 0 || width > largest || height > largest)
      return where + "a PNG picture of " + std::to_string(width) + " × " + std::to_string(height) +
             " pixels, beyond any screen";
    return std::pair{static_cast<float>(width), static_cast<float>(height)};
  }
  std::string text(static_cast<std::size_t>(length), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  std::optional<std::string_view> tag = svgElement(text, {"svg"});
  if (!tag) return where + "no svg element";
  std::optional<std::string_view> width = svgAttribute(*tag, "width");
  std::optional<std::string_view> height = svgAttribute(*tag, "height");
  // The two attributes count together or not at all: when one is missing or does not begin with a
  // number, the viewBox decides.
  if (width && height) {
    std::string across(leadingNumber(*width, false)), down(leadingNumber(*height, false));
    if (!across.empty() && !down.empty()) return sizeOf(across, down, "width", "height", where);
  }
  if (std::optional<std::string_view> box = svgAttribute(*tag, "viewBox")) {
    // The third and fourth numbers are the width and height: "0 0 24 16" gives 24 by 16. A minus
    // sign in either rules the box out.
    std::vector<std::string_view> numbers = svgNumberList(*box);
    if (numbers.size() >= 4 && numbers[2].find('-') == std::string_view::npos &&
        numbers[3].find('-') == std::string_view::npos)
      return sizeOf(std::string(numbers[2]), std::string(numbers[3]), "viewBox width",
                    "viewBox height", where);
  }
  return where + "the svg element gives no width and height and no viewBox";
}

float pictureCorner(const std::filesystem::path& file, float width, float height) {
  if (file.extension() != ".svg" || width <= 0 || height <= 0) return 0;
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto from = text.find("<svg");
  if (from == std::string::npos) return 0;
  std::optional<std::string_view> shape = svgElement(
      text, {"rect", "circle", "ellipse", "path", "polygon", "line", "polyline"}, from + 4);
  if (!shape) return 0;
  auto attribute = [&shape](std::string_view name) -> float {
    std::optional<std::string_view> value = svgAttribute(*shape, name);
    if (!value) return 0;
    std::string number(leadingNumber(*value, false));
    return number.empty() ? 0 : side(number).value_or(0);
  };
  std::string_view name = svgElementName(*shape);
  if (name == "rect") {
    // In a picture of 100 by 50 the rectangle must be at least 80 by 40. `ry` serves when `rx` is
    // absent or 0, and the radius is held to half the shorter side, here 25.
    if (attribute("width") < 0.8f * width || attribute("height") < 0.8f * height) return 0;
    float rx = attribute("rx");
    return std::min(rx > 0 ? rx : attribute("ry"), std::min(width, height) / 2);
  }
  // The diameter is measured against the longer side: a picture of 100 by 100 needs a radius of at
  // least 40, and its corner is then 50, not the circle's own radius.
  if (name == "circle" && 2 * attribute("r") >= 0.8f * std::max(width, height))
    return std::min(width, height) / 2;
  return 0;
}

}  // namespace engine
