#include "engine/resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

namespace {

// An Ogg page: the capture pattern, a granule position and one segment of payload.
std::string oggPage(std::uint64_t granule, const std::string& payload) {
  std::string page = "OggS";
  page += '\0';  // version
  page += '\0';  // header type
  for (int k = 0; k < 8; ++k) page += static_cast<char>((granule >> (8 * k)) & 0xFF);
  page += std::string(12, '\0');  // serial, sequence, checksum
  page += '\1';
  page += static_cast<char>(payload.size());
  return page + payload;
}

// A Vorbis identification header for a stereo stream at `rate`.
std::string identification(std::uint32_t rate) {
  std::string header = "\x01vorbis";
  header += std::string(4, '\0');  // version
  header += '\2';
  for (int k = 0; k < 4; ++k) header += static_cast<char>((rate >> (8 * k)) & 0xFF);
  return header + std::string(14, '\0');
}

class Resources : public ::testing::Test {
 protected:
  // A folder of each test's own: CTest runs the tests side by side, each in a process.
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("gaslaws-resources-" + std::to_string(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override { std::filesystem::create_directories(folder / "Sounds"); }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::filesystem::path write(const std::string& name, const std::string& bytes) {
    std::ofstream(folder / name, std::ios::binary) << bytes;
    return folder / name;
  }
};

}  // namespace

// The length of a compressed clip is its last page's sample count over its rate, as a WAV's is
// its data over its byte rate, so the audio model ends unlooped clips at the same time.
TEST_F(Resources, AnOggVorbisClipLastsItsSamplesOverItsRate) {
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<float> seconds;
  };
  const std::string head = oggPage(0, identification(44100));
  const Case cases[] = {
      {"music", head + oggPage(1270080, "audio"), 28.8f},
      {"one page only", head, 0.0f},
      {"not ogg", "RIFF....WAVE", std::nullopt},
      {"no vorbis header", oggPage(0, "\x01opus" + std::string(20, '\0')), std::nullopt},
      {"rate zero", oggPage(0, identification(0)) + oggPage(10, "a"), std::nullopt},
      {"unfinished last page", head + oggPage(~std::uint64_t{0}, "a"), std::nullopt},
      {"cut short", head.substr(0, 30), std::nullopt},
  };
  for (const Case& c : cases) {
    auto seconds = engine::vorbisSeconds(write("clip.ogg", c.bytes));
    ASSERT_EQ(seconds.has_value(), c.seconds.has_value()) << c.name;
    if (seconds) {
      EXPECT_FLOAT_EQ(*seconds, *c.seconds) << c.name;
    }
  }
}

TEST_F(Resources, AClipIsAWaveOrAnOggFileByItsResourcePath) {
  write("Sounds/Music.ogg", oggPage(0, identification(48000)) + oggPage(96000, "audio"));
  engine::ResourceStore store(folder);
  const platform::Clip* clip = store.clip("Sounds/Music");
  ASSERT_NE(clip, nullptr);
  EXPECT_FLOAT_EQ(clip->seconds, 2.0f);
  EXPECT_EQ(store.clipFile("Sounds/Music")->extension(), ".ogg");
}

// A sound that comes in while the app runs is there from the start, playing on with no known
// length until it arrives; then it lasts as its file says, and the clip asked for earlier is the
// same clip.
TEST_F(Resources, AnExpectedSoundCountsAsThereAndTakesItsLengthWhenItArrives) {
  engine::ResourceStore store(folder);
  const auto file = folder / "Sounds" / "Music.ogg";
  EXPECT_FALSE(store.hasClip("Sounds/Music"));
  store.expectSound(file);
  EXPECT_TRUE(store.hasClip("Sounds/Music"));
  EXPECT_EQ(store.clipFile("Sounds/Music"), file);
  const platform::Clip* clip = store.clip("Sounds/Music");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->seconds, std::numeric_limits<float>::infinity());

  write("Sounds/Music.ogg", oggPage(0, identification(48000)) + oggPage(96000, "audio"));
  EXPECT_TRUE(store.soundArrived(file));
  EXPECT_FALSE(store.soundExpected(file));
  EXPECT_EQ(store.clip("Sounds/Music"), clip);
  EXPECT_FLOAT_EQ(clip->seconds, 2.0f);

  // A file that is no sound after all ends what played from it.
  const auto cue = folder / "Sounds" / "Cue.wav";
  store.expectSound(cue);
  const platform::Clip* cueClip = store.clip("Sounds/Cue");
  write("Sounds/Cue.wav", "not a wave");
  EXPECT_FALSE(store.soundArrived(cue));
  EXPECT_EQ(cueClip->seconds, 0.0f);
}

// A size that no float holds, or that is no number at all, is an error naming the file, never
// an exception out of the reader.
TEST_F(Resources, APictureSizeIsReadOrRefusedNamingTheFile) {
  struct Case {
    const char* name;
    std::string root;
    std::optional<std::pair<float, float>> size;
    std::string problem;  // after the file's name
  };
  const std::string digits45(45, '9');
  // Art exported from a drawing program: sizes and paths of any length are read in one pass.
  const std::string digits100k(100000, '1');
  const std::string longPath = "<path d=\"M0 0" + std::string(500000, 'L') + "\"/>";
  const Case cases[] = {
      {"width and height", R"(<svg width="120" height="80.5">)", std::pair{120.0f, 80.5f}, ""},
      {"view box", R"(<svg viewBox="0 0 30 40">)", std::pair{30.0f, 40.0f}, ""},
      {"a dot for a width", R"(<svg width="." height="10">)", std::nullopt,
       "the svg element's width \".\" is no size"},
      {"45 digits for a height", "<svg width=\"10\" height=\"" + digits45 + "\">", std::nullopt,
       "the svg element's height \"" + digits45 + "\" is no size"},
      {"two dots in the view box", R"(<svg viewBox="0 0 1..2 3">)", std::nullopt,
       "the svg element's viewBox width \"1..2\" is no size"},
      {"no size", R"(<svg xmlns="http://www.w3.org/2000/svg">)", std::nullopt,
       "the svg element gives no width and height and no viewBox"},
      {"single quotes", "<svg width='120' height='80'>", std::pair{120.0f, 80.0f}, ""},
      {"a stroke width is no width", R"(<svg stroke-width="4" viewBox="0 0 30 40">)",
       std::pair{30.0f, 40.0f}, ""},
      {"a width of 100000 digits", "<svg width=\"" + digits100k + "\" height=\"10\">", std::nullopt,
       "the svg element's width \"" + digits100k.substr(0, 80) + "…\" is no size"},
      {"a long path after the root", R"(<svg width="12" height="8">)" + longPath,
       std::pair{12.0f, 8.0f}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = write("picture.svg", c.root + "</svg>");
    auto size = engine::pictureSize(file);
    if (c.size) {
      auto* read = std::get_if<std::pair<float, float>>(&size);
      ASSERT_TRUE(read) << std::get<std::string>(size);
      EXPECT_EQ(*read, *c.size);
    } else {
      ASSERT_TRUE(std::holds_alternative<std::string>(size));
      EXPECT_EQ(std::get<std::string>(size), file.string() + ": " + c.problem);
    }
  }
}

// The focus ring goes round a picture's outline: the corners of a rectangle or circle that
// spans the picture, and nothing it cannot tell from the first shape.
TEST_F(Resources, APictureCornerIsItsSpanningFirstShapes) {
  struct Case {
    const char* name;
    std::string shapes;
    float corner;
  };
  const Case cases[] = {
      {"a rounded rectangle", R"(<rect x="2" y="2" width="116" height="76" rx="28"/>)", 28},
      {"corners by ry alone", R"(<rect width="120" height="80" ry="9"/>)", 9},
      {"square corners", R"(<rect width="120" height="80"/><circle r="40"/>)", 0},
      {"corners rounder than the picture", R"(<rect width="120" height="80" rx="60"/>)", 40},
      {"a small first rectangle", R"(<rect x="90" width="26" height="26" rx="6"/><rect
         width="120" height="80" rx="20"/>)",
       0},
      {"a disc", R"(<circle cx="60" cy="40" r="49"/>)", 40},
      {"a path first", R"(<path d="M0 0 L120 80"/><rect width="120" height="80" rx="20"/>)", 0},
      {"a path of 500000 steps first",
       "<path d=\"M0 0" + std::string(500000, 'L') + "\"/><rect width=\"120\" height=\"80\"/>", 0},
      {"a rounded rectangle in single quotes", "<rect width='120' height='80' rx='12'/>", 12},
      {"no shape", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto file =
        write("picture.svg", R"(<svg width="120" height="80"><g>)" + c.shapes + "</g></svg>");
    EXPECT_FLOAT_EQ(engine::pictureCorner(file, 120, 80), c.corner);
  }
  EXPECT_EQ(engine::pictureCorner(write("picture.png", "not read"), 120, 80), 0);
}
