/*
 * Runs the start-up data check against copies of the shipped data that have been damaged on
 * purpose, and tests the lines it reports. A typical test makes a DataCopy, spoils one or two
 * files in it, passes its folder and fonts to checkAsTheAppDoes, and looks for expected pieces of
 * text in the problems that come back. The bytes of PNG, WAV, Ogg and font files are edited in
 * place, so that a chosen stage of the check has to notice the damage. Further tests cover large
 * but sound data, which must pass and draw, and the form of the printed report.
 */
#include "app/data_check.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

#include "app/session.h"
#include "backend/backend.h"
#include "backend/file_trials.h"
#include "backend/offscreen.h"
#include "engine/layout.h"
#include "harness.h"

namespace fs = std::filesystem;

namespace {

// A copy of the app's data and fonts that a test may damage.
class DataCopy {
 public:
  // The process id keeps test processes that run side by side apart. Within one process the path
  // is the same each time, so two DataCopy objects must not live at once: the second would wipe
  // the first's folder.
  DataCopy()
      : folder_(fs::path(::testing::TempDir()) / ("gaslaws-data-" + std::to_string(::getpid()))) {
    // Clears what a run that died may have left; fs::copy throws on a file that already exists,
    // and stray damaged files would show up as problems.
    fs::remove_all(folder_);
    fs::copy(GASLAWS_TEST_DATA_DIR, folder_, fs::copy_options::recursive);
    fs::create_directory(folder_ / "fonts");
    for (const fs::path& font : backend::fontFiles()) {
      // Fonts are laid flat under their file names, so two with the same name would make copy_file
      // throw.
      fonts_.push_back(folder_ / "fonts" / font.filename());
      fs::copy_file(font, fonts_.back());
    }
  }
  ~DataCopy() { fs::remove_all(folder_); }
  // Each object removes its folder when it ends, so a copied object would delete the data under
  // the other one.
  DataCopy(const DataCopy&) = delete;
  DataCopy& operator=(const DataCopy&) = delete;

  const fs::path& folder() const { return folder_; }
  const std::vector<fs::path>& fonts() const { return fonts_; }
  fs::path asset(const std::string& path) const { return folder_ / "assets" / path; }
  fs::path font(const std::string& name) const { return folder_ / "fonts" / name; }
  std::string read(const fs::path& file) const {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void write(const fs::path& file, const std::string& text) const {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // check reads it. The string's length counts, so zero bytes inside it are written too.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  }

 private:
  fs::path folder_;
  std::vector<fs::path> fonts_;
};

// The check as the app runs it: every file tried through the backend.
std::vector<std::string> checkAsTheAppDoes(const fs::path& folder,
                                           const std::vector<fs::path>& fonts) {
  Session session({folder, 1, "fill", 1});
  return checkShippedData(session, fonts, folder, [](const std::vector<fs::path>& files) {
    return backend::fileProblems(files);
  });
}

// Reads four bytes, highest first: 00 00 27 10 gives 10000. The cast to unsigned char comes first
// because a plain char may be signed, and 0xFF would then widen to 0xFFFFFFFF. The caller must
// make sure that at + 3 lies inside the bytes.
std::uint32_t big32(const std::string& bytes, std::size_t at) {
  auto byte = [&](std::size_t k) {
    return std::uint32_t{static_cast<unsigned char>(bytes[at + k])};
  };
  return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

// Fills the tables of a font that `chosen` picks with `fill`, leaving its tag and its table
// directory as they were.
void garble(const DataCopy& data, const fs::path& font, std::function<bool(std::string)> chosen,
            char fill) {
  std::string bytes = data.read(font);
  // The table count is the 16-bit number at byte 4. Reading 32 bits from byte 2 puts it in the low
  // half, which the mask keeps.
  std::size_t tables = big32(bytes, 2) & 0xFFFF;
  for (std::size_t table = 0; table < tables; ++table) {
    // A 12-byte header comes first, then one 16-byte record per table: tag, checksum, offset,
    // length. The second record thus starts at byte 28, with its offset at 36 and its length at
    // 40.
    std::size_t entry = 12 + 16 * table;
    if (!chosen(bytes.substr(entry, 4))) continue;
    std::size_t offset = big32(bytes, entry + 8), length = big32(bytes, entry + 12);
    // Puts in as many bytes as it takes out, so the offsets of the other tables still hold.
    bytes.replace(offset, length, length, fill);
  }
  data.write(font, bytes);
}

// A PNG picture of 4 × 4 pixels, as SDL_image writes one.
std::string smallPng(const DataCopy& data) {
  // The file stays in the copy, beside the assets folder and not in it;
  // APictureWithALongPathPassesAndDraws expects no problem with it lying there.
  fs::path file = data.folder() / "small.png";
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 0x4E, 0xA5, 0xD9, 0xFF));
  IMG_SavePNG(surface, file.c_str());
  SDL_FreeSurface(surface);
  return data.read(file);
}

// The text must lie whole within a single problem; it is not matched across two of them.
bool mentions(const std::vector<std::string>& problems, const std::string& text) {
  for (const std::string& problem : problems)
    if (problem.find(text) != std::string::npos) return true;
  return false;
}

std::string joined(const std::vector<std::string>& problems) {
  std::string all;
  for (const std::string& problem : problems) all += problem + "\n";
  return all;
}

}  // namespace

// The baseline for the damage cases: as the untouched data gives no problem, what they find comes
// from their damage. Nothing is written here, so the shipped folder is read without a copy.
TEST(ShippedData, AsShippedHasNoProblem) {
  auto problems = checkAsTheAppDoes(GASLAWS_TEST_DATA_DIR, backend::fontFiles());
  EXPECT_TRUE(problems.empty()) << joined(problems);
}

// Damage anywhere in the data is found at start, not when a learner gets there: each line names
// the file and the problem.
TEST(ShippedData, DamageAnywhereIsFoundAtStart) {
  // The mentioned texts are matched as substrings. Those that break off after a colon or a space
  // leave the rest of the message open, such as a library's own wording.
  struct Case {
    const char* what;
    std::function<void(const DataCopy&)> damage;
    std::vector<std::string> mentioned;  // each in some problem
  };
  const Case cases[] = {
      {"a missing options picture",
       [](const DataCopy& data) { fs::remove(data.asset("Panels/Options - Half.svg")); },
       {"Settings loads the picture Panels/Options - Half"}},
      {"a missing balloon picture",
       [](const DataCopy& data) {
         fs::remove(data.asset("Charles Law/Air Balloon/HAB Sequence/HAB4.svg"));
       },
       {"loads the picture Charles Law/Air Balloon/HAB Sequence/HAB4"}},
      {"a damaged music track",
       [](const DataCopy& data) { data.write(data.asset("Sounds/BGMFunkSoul.ogg"), "OggS"); },
       {"BGMFunkSoul.ogg: a sound whose header cannot be read"}},
      {"a missing cue",
       [](const DataCopy& data) { fs::remove(data.asset("Sounds/SFXPanelOpen.wav")); },
       {"loads the sound Sounds/SFXPanelOpen"}},
      {"a damaged picture",
       [](const DataCopy& data) { data.write(data.asset("Art/Ball/Table.svg"), "<svg"); },
       {"Table.svg: the svg element gives no width and height and no viewBox"}},
      {"a damaged scene that is not the first",
       [](const DataCopy& data) {
         data.write(data.folder() / "scenes" / "Ball Selected.json", "{\"name\": ");
       },
       {"Ball Selected.json: "}},
      {"no ad card",
       [](const DataCopy& data) {
         fs::remove(data.folder() / "scenes" / "prefabs" / "Advertisement.json");
       },
       {"Advertisement"}},
      {"two problems at once",
       [](const DataCopy& data) {
         // Both must be reported, so the check may not stop at the first problem.
         fs::remove(data.asset("Panels/Options - Full.svg"));
         data.write(data.asset("Sounds/SwitchClick.wav"), "RIFF");
       },
       {"Panels/Options - Full", "SwitchClick.wav: a sound whose header cannot be read"}},
      {"a PNG whose header claims 2147483648 × 2147483648 pixels",
       [](const DataCopy& data) {
         // The length is given because the literal holds zero bytes, at which a plain C string
         // would end. The 24 bytes are the 8-byte signature, the chunk's length and its type IHDR,
         // then width and height, each 0x80000000 = 2147483648.
         std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\x80\0\0\0\x80\0\0\0", 24);
         data.write(data.asset("Art/Ball/Huge.png"), png + std::string(16, '\0'));
       },
       {"Huge.png: a PNG picture of 2147483648 × 2147483648 pixels, beyond any screen"}},
      {"a WAV whose data chunk claims 4 GB",
       [](const DataCopy& data) {
         // A well-formed header for 16-bit mono PCM at 44100 Hz, whose data chunk gives its length
         // as 0xFFFFFFFF while 64 bytes follow.
         std::string wav = std::string("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0", 20) +
                           std::string("\x01\0\x01\0\x44\xac\0\0\x88\x58\x01\0\x02\0\x10\0", 16) +
                           std::string("data\xff\xff\xff\xff", 8) + std::string(64, '\0');
         data.write(data.asset("Sounds/SwitchClick.wav"), wav);
       },
       {"SwitchClick.wav: a sound whose header cannot be read"}},
      {"a WAV in an encoding that the mixer cannot read",
       [](const DataCopy& data) {
         std::string wav = data.read(data.asset("Sounds/SwitchClick.wav"));
         // Byte 20 is the low byte of the format code when the fmt chunk comes first: 12 bytes of
         // RIFF header, then 8 of chunk header. The rest stays as it was, so the header still
         // reads and the sound fails later than in the case above.
         wav[20] = 0x55;  // the format's code: MPEG layer 3
         data.write(data.asset("Sounds/SwitchClick.wav"), wav);
       },
       {"SwitchClick.wav: a sound that cannot be read whole: "}},
      {"an Ogg cut to 60 %",
       [](const DataCopy& data) {
         std::string ogg = data.read(data.asset("Sounds/BGMFunkSoul.ogg"));
         // Multiplies before dividing: 6 / 10 on its own would be 0 in whole numbers.
         data.write(data.asset("Sounds/BGMFunkSoul.ogg"), ogg.substr(0, ogg.size() * 6 / 10));
       },
       {"BGMFunkSoul.ogg: a sound cut short"}},
      {"an Ogg cut at the end of a page",
       [](const DataCopy& data) {
         std::string ogg = data.read(data.asset("Sounds/BGMFunkSoul.ogg"));
         // OggS opens each page, so cutting just before one leaves whole pages alone. What gives
         // the cut away is that no remaining page is marked as the stream's last.
         data.write(data.asset("Sounds/BGMFunkSoul.ogg"),
                    ogg.substr(0, ogg.find("OggS", ogg.size() / 2)));
       },
       {"BGMFunkSoul.ogg: a sound cut short: its stream has no last page"}},
      {"an Ogg whose sound is damaged in the middle",
       [](const DataCopy& data) {
         // A page header takes at most 27 + 255 = 282 bytes, so 300 bytes on from OggS is past it.
         // The 64 bytes are overwritten, not removed, which leaves the file's length and the later
         // pages in place.
         std::string ogg = data.read(data.asset("Sounds/BGMAirExposure.ogg"));
         // Inside a page, past its header: only decoding finds it.
         ogg.replace(ogg.find("OggS", ogg.size() / 2) + 300, 64, 64, 'x');
         data.write(data.asset("Sounds/BGMAirExposure.ogg"), ogg);
       },
       {"BGMAirExposure.ogg: a sound that cannot be decoded: its data is damaged at "}},
      {"an SVG of 100 KB of digits in its width",
       [](const DataCopy& data) {
         data.write(data.asset("Art/Ball/Table.svg"),
                    "<svg width=\"" + std::string(100000, '7') + "\" height=\"60\"></svg>");
       },
       {"Table.svg: the svg element's width \"777"}},
      {"an SVG that the rasteriser cannot parse",
       [](const DataCopy& data) {
         // The root's tag never closes.
         data.write(data.asset("Art/Ball/Table.svg"),
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1080\" height=\"60\"");
       },
       {"cannot draw the picture ", "Table.svg: "}},
      {"a PNG whose header claims more pixels than its data holds",
       [](const DataCopy& data) {
         std::string png = smallPng(data);
         // Width and height sit at bytes 16 to 23, and 0x2710 is 10000. The compressed data is
         // still that of 4 × 4 pixels, far too little for the claim.
         png.replace(16, 8, std::string("\0\0\x27\x10\0\0\x27\x10", 8));  // 10000 × 10000
         data.write(data.asset("Art/Ball/Lying.png"), png);
       },
       {"Lying.png: a PNG picture whose header claims 10000 × 10000 pixels, more than its "}},
      {"a PNG cut short",
       [](const DataCopy& data) {
         std::string png = smallPng(data);
         // The closing IEND chunk takes 12 bytes, so cutting 20 also takes the last 8 of the chunk
         // before it.
         data.write(data.asset("Art/Ball/Cut.png"), png.substr(0, png.size() - 20));
       },
       {"cannot draw the picture ", "Cut.png: "}},
      {"a font with its tag and garbage tables",
       [](const DataCopy& data) {
         // The tag and table directory survive, so the file still looks like a font from its
         // start; opening it is what fails.
         garble(
             data, data.font("DejaVuSans-Bold.ttf"), [](auto) { return true; }, '\x5a');
       },
       {"DejaVuSans-Bold.ttf: cannot be opened at 8 pixels: "}},
      {"a font whose letters have no outlines",
       [](const DataCopy& data) {
         // The glyf table holds the letters' outlines. With it zeroed the font still opens, so the
         // fault shows when text is written with it.
         garble(
             data, data.font("DejaVuSans-Bold.ttf"), [](auto tag) { return tag == "glyf"; }, '\0');
       },
       {"DejaVuSans-Bold.ttf: writes nothing at 36 pixels"}},
      {"a named pipe among the pictures",
       [](const DataCopy& data) {
         // Opening a pipe to read waits for a writer, and none comes here, so the check has to
         // look at the file's type before opening it or this test would hang.
         ASSERT_EQ(::mkfifo(data.asset("Art/Ball/Pipe.svg").c_str(), 0644), 0);
       },
       {"Pipe.svg: not a regular file"}},
      {"no teacher notes",
       [](const DataCopy& data) { fs::remove(data.folder() / "teacher-notes.html"); },
       {"About opens the page teacher-notes.html, which is not in "}},
      {"empty teacher notes",
       [](const DataCopy& data) { data.write(data.folder() / "teacher-notes.html", ""); },
       {"teacher-notes.html: an empty page"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Made inside the loop, so each case starts from undamaged data and the previous copy is gone
    // before this one takes the same path.
    DataCopy data;
    c.damage(data);
    auto problems = checkAsTheAppDoes(data.folder(), data.fonts());
    ASSERT_FALSE(problems.empty());
    for (const std::string& text : c.mentioned)
      EXPECT_TRUE(mentions(problems, text)) << joined(problems);
    // A message may quote a library or a file, yet each problem must stay on one line.
    for (const std::string& problem : problems) EXPECT_EQ(problem.find('\n'), std::string::npos);
  }
}

// What is large but sound passes the check and draws: a picture whose one path is several
// hundred KB long (on the main menu, in place of its emblem), and a PNG picture.
TEST(ShippedData, APictureWithALongPathPassesAndDraws) {
  DataCopy data;
  const engine::Color green{0x2E, 0xB8, 0x5C, 255};
  std::string path = "M0 0";
  // Each step adds 7 characters, 504000 in all, and moves 0.005 to the right, 360 in all: the
  // picture's full width. The closing strokes then make a 360 × 240 rectangle, so its middle is
  // filled.
  for (int step = 0; step < 72000; ++step) path += " h0.005";
  path += " V240 H0 Z";
  ASSERT_GT(path.size(), 400000u);
  data.write(data.asset("Art/Shell/Emblem.svg"),
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"360\" height=\"240\" "
             "viewBox=\"0 0 360 240\"><path d=\"" +
                 path + "\" fill=\"#2EB85C\"/></svg>");
  data.write(data.asset("Art/Shell/Small.png"), smallPng(data));
  auto problems = checkAsTheAppDoes(data.folder(), data.fonts());
  EXPECT_TRUE(problems.empty()) << joined(problems);

  AppHarness app("Main Menu", 1, "fill", 1, data.folder());
  app.run("wait 2");  // the menu's fade from black is over
  engine::ResourceStore resources(data.folder() / "assets");
  backend::OffscreenCanvas canvas(resources);
  canvas.draw(app.world());
  engine::Rect emblem = engine::rectOf(app.object("Emblem"));
  // The object's rect is in canvas units and the picture in pixels, so the point is converted
  // first. The middle lies far from the shape's edges, where blending would spoil the exact
  // comparison of colours.
  platform::Vector2 middle = canvas.viewport().toPixels(
      {(emblem.left + emblem.right) / 2, (emblem.top + emblem.bottom) / 2});
  engine::Color drawn = canvas.picture().at(static_cast<int>(middle.x), static_cast<int>(middle.y));
  EXPECT_EQ(std::tie(drawn.r, drawn.g, drawn.b), std::tie(green.r, green.g, green.b));
}

// A file's name may hold a line break or a terminal's escape: the report keeps one line per
// problem and shows them as escapes.
TEST(ShippedData, TheReportEscapesFileNames) {
  DataCopy data;
  data.write(data.asset("Art/Ball/Bad\nname\x1b[31m.svg"), "<svg");
  Session session({data.folder(), 1, "fill", 1});
  // No fonts and no trial through the backend are passed, which leaves the damaged header as the
  // one problem expected.
  auto problems = checkShippedData(session, {}, data.folder());
  ASSERT_EQ(problems.size(), 1u) << joined(problems);
  std::string report = problemReport(problems);
  // The one line break is the report's own, at the end of its line; the one in the file's name
  // must have become \x0a.
  EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << report;
  EXPECT_EQ(report.find('\x1b'), std::string::npos) << report;
  EXPECT_NE(report.find("Bad\\x0aname\\x1b[31m.svg: the svg element gives no width"),
            std::string::npos)
      << report;
}

TEST(ShippedData, AFontMustBeAReadableFontFile) {
  DataCopy data;
  fs::path notAFont = data.folder() / "font.ttf", missing = data.folder() / "missing.ttf";
  data.write(notAFont, "<html>");
  Session session({data.folder(), 1, "fill", 1});
  // The whole list is compared, so the problems must come in the order of the fonts given, with
  // nothing else beside them.
  auto problems = checkShippedData(session, {notAFont, missing}, std::nullopt);
  EXPECT_EQ(problems, (std::vector<std::string>{
                          notAFont.string() + ": not a TrueType or OpenType font",
                          missing.string() + ": cannot be read: No such file or directory"}));
}

TEST(ShippedData, AReportIsAScreenfulAtMost) {
  std::vector<std::string> problems(30, "a problem");
  std::string report = problemReport(problems, 20);
  // 20 problems are printed and one more line counts the other 30 - 20 = 10, which makes 21.
  EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 21);
  EXPECT_NE(report.find("gaslaws: and 10 more problems\n"), std::string::npos);
  EXPECT_EQ(problemReport({"one"}), "gaslaws: one\n");
}
