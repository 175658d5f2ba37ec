/*
 * Turns the words of the command line into an Options, or into a text that starts with the usage
 * and ends with what is wrong. parseOptions goes through the words once, from left to right, and
 * checks each value as it meets it; rules about two options together wait until the whole line is
 * read, so their order on the line does not matter. The first problem ends the parse. What an
 * option is stands in several places that must agree: the list of options with a value, the
 * branches of parseOptions, and the usage and help texts.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <set>
#include <string_view>
#include <type_traits>

#include "engine/printable.h"
#include "platform/format.h"

namespace {

template <class Number>
std::optional<Number> number(std::string_view text) {
  if constexpr (std::is_floating_point_v<Number>) {
    // Not every standard library's from_chars reads floating-point numbers.
    std::optional<double> value = platform::readNumber(text);
    // The double is held against Number's range before the cast, since converting a value out of
    // range is undefined: for a float, 1e39 is refused here. A NaN compares false and gets
    // through, which is why the callers test isfinite as well.
    if (!value || std::fabs(*value) > std::numeric_limits<Number>::max()) return std::nullopt;
    return static_cast<Number>(*value);
  } else {
    Number value{};
    // from_chars takes no leading space or plus sign, and no minus for an unsigned type. It stops
    // at the first character it cannot use, so "60x" reads as 60 with `end` at the x, and the
    // second test below refuses it. Empty text and a number too large for Number come back as an
    // error.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
  }
}

// Options that would each take the run its own way: given together, one would be dropped.
constexpr std::pair<std::string_view, std::string_view> exclusive[] = {
    {"--tour", "--scene"},      {"--tour", "--script"},         {"--tour", "--screenshot"},
    {"--tour", "--monkey"},     {"--tour", "--soak"},           {"--monkey", "--script"},
    {"--soak", "--script"},     {"--soak", "--monkey"},         {"--screenshot", "--monkey"},
    {"--screenshot", "--soak"}, {"--headless", "--fullscreen"}, {"--monkey", "--state-dir"},
    {"--soak", "--state-dir"}};

// An option missing here is answered as unknown even if parseOptions has a branch for it; one
// listed here without a branch would have its value read and dropped.
constexpr std::string_view valued[] = {"--scene",  "--script",   "--fps",        "--seed",
                                       "--ads",    "--ad-delay", "--screenshot", "--tour",
                                       "--monkey", "--soak",     "--save-dir",   "--state-dir"};

bool takesValue(std::string_view option) {
  for (std::string_view known : valued)
    if (option == known) return true;
  return false;
}

}  // namespace

// Has no line break at its end: help() and the messages of parseOptions add their own before they
// go on.
std::string usage() {
  return "usage: gaslaws [--scene NAME] [--headless] [--fullscreen] [--classroom]\n"
         "               [--script FILE|-] [--fps N]\n"
         "               [--seed N] [--ads fill|fail|silent] [--ad-delay SECONDS]\n"
         "               [--screenshot FILE] [--tour FOLDER] [--monkey EVENTS] [--soak HOURS]\n"
         "               [--save-dir FOLDER] [--state-dir FOLDER] [--help] [--version]";
}

std::string help() {
  return usage() +
         "\n\n"
         "  --scene NAME            start in that scene instead of \"Main Menu\"\n"
         "  --headless              no window, no audio device, fixed frame time\n"
         "  --fullscreen            open the window full screen (F11 leaves and enters it)\n"
         "  --classroom             classroom mode on: no advertisements, no wait to load,\n"
         "                          larger board text, Next without waiting for the typing\n"
         "  --script FILE           headless: run the driver commands in FILE (\"-\": standard\n"
         "                          input), then exit\n"
         "  --fps N                 frames per second of the fixed frame time (60)\n"
         "  --seed N                seed of the random numbers (tips, particles)\n"
         "  --ads fill|fail|silent  the offline ad network's answer to a load (fill)\n"
         "  --ad-delay SECONDS      time until it answers (1)\n"
         "  --screenshot FILE       headless: draw the last frame into a PNG\n"
         "  --tour FOLDER           tour the syringe lesson headless, screenshots into FOLDER\n"
         "  --monkey EVENTS         headless: that many random events, invariants checked\n"
         "  --soak HOURS            headless: random events for that many simulated hours\n"
         "  --save-dir FOLDER       save notebooks there instead of the documents folder\n"
         "  --state-dir FOLDER      keep the notebook there from run to run (headless keeps it\n"
         "                          only then; the window keeps it in the learner's state folder)\n"
         "  -h, --help              print this and exit\n"
         "  --version               print the version and exit\n";
}

std::string version() { return std::string("gaslaws ") + GASLAWS_VERSION; }

std::variant<Options, std::string> parseOptions(int argc, const char* const* argv) {
  Options options;
  // Holds views into argv, not copies, which is enough while argv outlasts the call. It serves the
  // test for repeats and, after the loop, the one for exclusive pairs.
  std::set<std::string_view> given;
  auto wrong = [&](std::string_view what) { return usage() + "\ngaslaws: " + std::string(what); };
  for (int i = 1; i < argc; ++i) {
    std::string_view option = argv[i];
    options.anyGiven = true;
    // Help ends the parse at once: what stands before it has been checked, what follows has not.
    // "--help --bogus" gives help, "--bogus --help" an error. --version works alike.
    if (option == "--help" || option == "-h") {
      options.help = true;
      return options;
    }
    if (option == "--version") {
      options.version = true;
      return options;
    }
    bool flag = option == "--headless" || option == "--fullscreen" || option == "--classroom";
    if (!flag && !takesValue(option)) return wrong("unknown option " + engine::printable(option));
    if (!given.insert(option).second) return wrong(std::string(option) + " is given twice");
    // The conditional picks the member to set, and its last arm takes whichever flag is left: a
    // further flag needs an arm of its own, or it would switch classroom mode on.
    if (flag) {
      (option == "--headless"     ? options.headless
       : option == "--fullscreen" ? options.fullScreen
                                  : options.classroom) = true;
      continue;
    }
    if (i + 1 >= argc) return wrong(std::string(option) + " needs a value");
    // The next word is the value whatever it looks like: "--scene --headless" asks for a scene
    // called "--headless" and leaves headless off. Stepping `i` keeps the loop from reading the
    // value as an option.
    std::string text = argv[++i];
    std::string shown = engine::printable(text);
    if (option == "--scene") {
      options.scene = text;
    } else if (option == "--script") {
      options.script = text;
    } else if (option == "--fps") {
      auto fps = number<int>(text);
      if (!fps || *fps < 1 || *fps > 1000)
        return wrong("--fps takes a whole number from 1 to 1000, not " + shown);
      options.fps = *fps;
    } else if (option == "--seed") {
      auto seed = number<unsigned>(text);
      if (!seed) return wrong("--seed takes a whole number, not " + shown);
      options.seed = *seed;
    } else if (option == "--ads") {
      if (text != "fill" && text != "fail" && text != "silent")
        return wrong("--ads takes fill, fail or silent, not " + shown);
      options.ads = text;
    } else if (option == "--ad-delay") {
      auto delay = number<float>(text);
      if (!delay || !std::isfinite(*delay) || *delay < 0 || *delay > 3600)
        return wrong("--ad-delay takes seconds from 0 to 3600, not " + shown);
      options.adDelay = *delay;
    } else if (option == "--screenshot") {
      // Checked now, so that a long script does not run only to fail at its end.
      std::filesystem::path file(text);
      // A bare "last.png" has no parent path, so the current folder is looked for instead. A path
      // such as "shots/" has no file name and is refused below.
      std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
      std::error_code error;
      if (text.empty() || !file.has_filename())
        return wrong("--screenshot takes the name of a PNG file, not " + shown);
      // With an error_code, a folder that cannot be examined counts as missing instead of
      // throwing.
      if (!std::filesystem::is_directory(folder, error))
        return wrong("--screenshot's folder does not exist: " + shown);
      options.screenshot = text;
    } else if (option == "--monkey") {
      auto count = number<unsigned long long>(text);
      if (!count) return wrong("--monkey takes a number of events, not " + shown);
      options.monkey = *count;
    } else if (option == "--soak") {
      auto hours = number<double>(text);
      if (!hours || !std::isfinite(*hours) || *hours <= 0 || *hours > 1000)
        return wrong("--soak takes simulated hours above 0, not " + shown);
      options.soak = *hours;
    } else if (option == "--tour") {
      options.tour = text;
    } else if (option == "--save-dir" || option == "--state-dir") {
      std::error_code error;
      if (text.empty() || !std::filesystem::is_directory(text, error))
        return wrong(std::string(option) + " takes an existing folder, not " + shown);
      (option == "--save-dir" ? options.saveDir : options.stateDir) = text;
    }
  }
  // Each pair is listed one way round but found either way; the message keeps the table's order,
  // so "--scene X --tour Y" is told that --tour cannot go with --scene.
  for (auto [one, other] : exclusive)
    if (given.contains(one) && given.contains(other))
      return wrong(std::string(one) + " cannot go with " + std::string(other));
  if (options.script && !options.headless) return wrong("--script needs --headless");
  // Asks whether the options were given, not for their values: "--monkey 0" needs --headless too.
  if ((options.monkey || options.soak) && !options.headless)
    return wrong("--monkey and --soak need --headless");
  if (options.screenshot && !options.headless) return wrong("--screenshot needs --headless");
  return options;
}
