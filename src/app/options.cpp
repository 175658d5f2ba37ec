#include "app/options.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <type_traits>

#include "platform/format.h"

namespace {

template <class Number>
std::optional<Number> number(std::string_view text) {
  if constexpr (std::is_floating_point_v<Number>) {
    // Not every standard library's from_chars reads floating-point numbers.
    std::optional<double> value = platform::readNumber(text);
    if (!value || std::fabs(*value) > std::numeric_limits<Number>::max()) return std::nullopt;
    return static_cast<Number>(*value);
  } else {
    Number value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
  }
}

}  // namespace

std::string usage() {
  return "usage: gaslaws [--scene NAME] [--headless] [--script FILE|-] [--fps N] [--seed N]\n"
         "               [--ads fill|fail|silent] [--ad-delay SECONDS] [--screenshot FILE]\n"
         "               [--tour FOLDER] [--monkey EVENTS] [--soak HOURS]";
}

std::variant<Options, std::string> parseOptions(int argc, const char* const* argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string_view option = argv[i];
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string_view(argv[++i]);
    };
    auto wrong = [&](std::string_view what) { return usage() + "\ngaslaws: " + std::string(what); };
    if (option == "--headless") {
      options.headless = true;
      continue;
    }
    bool known = option == "--scene" || option == "--script" || option == "--fps" ||
                 option == "--seed" || option == "--ads" || option == "--ad-delay" ||
                 option == "--screenshot" || option == "--tour" || option == "--monkey" ||
                 option == "--soak";
    if (!known) return wrong("unknown option " + std::string(option));
    auto given = value();
    if (!given) return wrong(std::string(option) + " needs a value");
    std::string text(*given);
    if (option == "--scene") {
      options.scene = text;
    } else if (option == "--script") {
      options.script = text;
    } else if (option == "--fps") {
      auto fps = number<int>(text);
      if (!fps || *fps < 1 || *fps > 1000)
        return wrong("--fps takes a whole number from 1 to 1000, not " + text);
      options.fps = *fps;
    } else if (option == "--seed") {
      auto seed = number<unsigned>(text);
      if (!seed) return wrong("--seed takes a whole number, not " + text);
      options.seed = *seed;
    } else if (option == "--ads") {
      if (text != "fill" && text != "fail" && text != "silent")
        return wrong("--ads takes fill, fail or silent, not " + text);
      options.ads = text;
    } else if (option == "--ad-delay") {
      auto delay = number<float>(text);
      if (!delay || !std::isfinite(*delay) || *delay < 0 || *delay > 3600)
        return wrong("--ad-delay takes seconds from 0 to 3600, not " + text);
      options.adDelay = *delay;
    } else if (option == "--screenshot") {
      options.screenshot = text;
    } else if (option == "--monkey") {
      auto count = number<unsigned long long>(text);
      if (!count) return wrong("--monkey takes a number of events, not " + text);
      options.monkey = *count;
    } else if (option == "--soak") {
      auto hours = number<double>(text);
      if (!hours || !std::isfinite(*hours) || *hours <= 0 || *hours > 1000)
        return wrong("--soak takes simulated hours above 0, not " + text);
      options.soak = *hours;
    } else if (option == "--tour") {
      options.tour = text;
    }
  }
  if (options.script && !options.headless) return usage() + "\ngaslaws: --script needs --headless";
  if ((options.monkey || options.soak) && !options.headless)
    return usage() + "\ngaslaws: --monkey and --soak need --headless";
  if (options.screenshot && !options.headless)
    return usage() + "\ngaslaws: --screenshot needs --headless";
  return options;
}
