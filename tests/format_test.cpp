/*
 * Checks the platform's conversions between numbers and text, and its UTF-8 functions. The display
 * formatters and UTF-8 functions are held to literal results, while writeFloat and readNumber are
 * held to the standard std::to_chars and std::from_chars. For the writer, edgeFloats builds the
 * hard cases from bit patterns, random patterns are added, and threads compare the two texts.
 */
#include "platform/format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/float_text.h"

TEST(Format, F2RoundsTheShortestDecimalHalfAwayFromZero) {
  struct Case {
    float value;
    const char* text;
  };
  // 2.675f is stored slightly below 2.675, so rounding the stored value would give 2.67; rounding
  // its shortest decimal, 2.675, gives 2.68. A negative value that rounds to zero loses its minus
  // sign, as -0.001f shows.
  for (Case c :
       {Case{2.5f, "2.50"}, Case{70000, "70000.00"}, Case{2.675f, "2.68"}, Case{2.37f, "2.37"},
        Case{3.63f, "3.63"}, Case{2.25f, "2.25"}, Case{0.125f, "0.13"}, Case{-0.125f, "-0.13"},
        Case{-0.001f, "0.00"}, Case{9.995f, "10.00"}, Case{298.15f, "298.15"}, Case{0, "0.00"},
        Case{1e-7f, "0.00"}, Case{426.83f, "426.83"}}) {
    EXPECT_EQ(platform::formatF2(c.value), c.text) << c.value;
  }
}

TEST(Format, WholeNumbersRoundHalfAwayFromZero) {
  EXPECT_EQ(platform::formatWhole(40.0f), "40");
  // An exact tie: rounding half to even would give 40.
  EXPECT_EQ(platform::formatWhole(40.5f), "41");
  EXPECT_EQ(platform::formatWhole(99.49f), "99");
  EXPECT_EQ(platform::formatWhole(120.2f), "120");
}

TEST(Format, Utf8RoundTripsEveryLessonCharacter) {
  std::string text = "P₁V₁ = P₂V₂ in³ ºC ─ a";
  std::u32string characters = platform::decodeUtf8(text);
  // Counts code points, not bytes: each subscript digit is one character here but three bytes in
  // the string.
  EXPECT_EQ(characters.size(), 22u);
  std::string back;
  for (char32_t c : characters) platform::appendUtf8(back, c);
  EXPECT_EQ(back, text);
  EXPECT_TRUE(platform::isValidUtf8(text));
  // The first two bytes of a three-byte sequence, so the text ends inside a character.
  EXPECT_FALSE(platform::isValidUtf8(std::string("\xE2\x82", 2)));
}

namespace {

std::string toChars(float value, platform::FloatLayout layout) {
  // Fixed layout needs the room: the negated smallest subnormal, -1e-45, takes 48 characters.
  char buffer[64];
  auto [end, error] =
      layout == platform::FloatLayout::Fixed
          ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
          : std::to_chars(buffer, buffer + sizeof buffer, value);
  EXPECT_EQ(error, std::errc());
  // std::to_chars writes no terminating null, so the end pointer gives the length.
  return std::string(buffer, end);
}

float fromBits(std::uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The floats where the layouts and the digit search change their course: zeros, subnormals,
// each power of two with its neighbours (the floats below are twice as dense), each power of ten
// with its neighbours, the ends of the range, and the values the lessons show.
std::vector<float> edgeFloats() {
  std::vector<float> values = {0.0f,
                               2.675f,
                               70000,
                               1e-05f,
                               2.37f,
                               9.995f,
                               298.15f,
                               0.1f,
                               0.3f,
                               std::numeric_limits<float>::max(),
                               std::numeric_limits<float>::min(),
                               std::numeric_limits<float>::denorm_min(),
                               std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN()};
  // Bit patterns below 0x800000 have a zero exponent field, which makes them subnormal; the stride
  // samples 8414 of them.
  for (std::uint32_t bits = 1; bits < 0x800000; bits += 997) values.push_back(fromBits(bits));
  // Stops before exponent 255, which holds the infinities and NaNs; the list above already has one
  // of each.
  for (std::uint32_t exponent = 0; exponent < 255; ++exponent)
    for (std::uint32_t mantissa : {0u, 1u, 2u, 0x7FFFFFu, 0x7FFFFEu})
      values.push_back(fromBits(exponent << 23 | mantissa));
  // 1e-45 still rounds to the smallest subnormal, and 1e38 is the last power of ten within float
  // range.
  for (int power = -45; power <= 38; ++power) {
    float ten = std::strtof(("1e" + std::to_string(power)).c_str(), nullptr);
    for (float value : {ten, std::nextafter(ten, 0.0f),
                        std::nextafter(ten, std::numeric_limits<float>::infinity())})
      values.push_back(value);
  }
  // The count is taken before the loop because each push_back grows the vector; testing against
  // size() would never end.
  std::size_t count = values.size();
  for (std::size_t i = 0; i < count; ++i) values.push_back(-values[i]);
  return values;
}

}  // namespace

TEST(Format, TheWriterWithoutToCharsWritesWhatToCharsWrites) {
  std::vector<float> values = edgeFloats();
  // The fixed seed gives the same values on each run, so a failure can be repeated.
  std::mt19937 random(20240601);
  for (int i = 0; i < 2000000; ++i)
    values.push_back(fromBits(static_cast<std::uint32_t>(random())));
  // The values in slices, one per core: the check is long, and the slices share nothing.
  unsigned slices = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  // Sized before the threads start, and each worker writes to its own element, so no lock is
  // needed.
  std::vector<std::vector<std::string>> wrong(slices);
  std::vector<std::thread> workers;
  for (unsigned slice = 0; slice < slices; ++slice) {
    // The slice number is captured by value because the loop goes on changing it while the worker
    // runs.
    workers.emplace_back([&, slice] {
      // With 8 slices, slice 3 takes values 3, 11, 19 and so on.
      for (std::size_t i = slice; i < values.size(); i += slices) {
        for (auto layout : {platform::FloatLayout::Fixed, platform::FloatLayout::Shortest}) {
          std::string expected = toChars(values[i], layout);
          std::string written = platform::writeFloat(values[i], layout);
          // Comparing text lets NaN match itself and tells -0 from 0. The cap keeps a broken
          // writer from flooding the report.
          if (written != expected && wrong[slice].size() < 20) {
            std::ostringstream line;
            line << std::hexfloat << values[i] << ": " << written << " and not " << expected;
            wrong[slice].push_back(line.str());
          }
        }
      }
    });
  }
  // The lists may be read only after every worker has finished.
  for (std::thread& worker : workers) worker.join();
  for (const auto& lines : wrong)
    for (const std::string& line : lines) ADD_FAILURE() << line;
}

TEST(Format, TheNumberReaderAcceptsWhatFromCharsAcceptsAndReadsTheSameValue) {
  for (const char* word :
       {"1", "-1", "0", "-0", "00012", ".5", "5.", "-.5", "2.675", "1e5", "1E5", "1e+5", "1e-5",
        "1e00000000000000000000000005", "1.7976931348623157e308", "4.9e-324", "1e-310", "inf",
        "-inf", "INF", "Infinity", "-iNfInItY", "nan", "NaN", "-nan", "nan()", "nan(abc_1)",
        // refused:
        "", "+1", " 1", "1 ", "\t1", ".", "-", "--1", "-+1", "e5", "1e", "1e+", "1x", "0x10", "1_0",
        "1,5", "1.5e5.3", "infinit", "infinityx", "nan(", "nan(a b)", "nanx", "1e400", "-1e400",
        "1.8e308", "1e-400", "2e-324", "1e-5000", "\xd9\xa3"}) {
    std::string_view text = word;
    double expected = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), expected);
    // std::from_chars succeeds on a valid prefix: for "1x" it reads 1 and stops at the x.
    // Acceptance therefore also requires that the whole text was used.
    bool accepted = error == std::errc() && end == text.data() + text.size();
    std::optional<double> read = platform::readNumber(text);
    // A fatal check, so a mismatch ends the test before an empty result is dereferenced below.
    ASSERT_EQ(read.has_value(), accepted) << '"' << word << '"';
    if (!accepted) continue;
    // NaN never equals itself, so it needs its own check.
    if (std::isnan(expected)) {
      EXPECT_TRUE(std::isnan(*read)) << word;
    } else {
      EXPECT_EQ(*read, expected) << word;
    }
    // -0 equals 0, so only the sign bit shows whether "-0" kept its sign; the same goes for
    // "-nan".
    EXPECT_EQ(std::signbit(*read), std::signbit(expected)) << word;
  }
}
