/*
 * Runs a script of one-line commands against the world. runDriver() reads a line, Driver::run()
 * passes over blank and comment lines, and command() parses the rest, acts and reports. A
 * malformed line ends the script, while a well-formed command that cannot be carried out is
 * reported as ignored and the script goes on. Signals are looked for before and after each read
 * and between frames, so a long script stops promptly.
 */
#include "app/driver.h"

#include <cmath>
#include <cstdint>
#include <iostream>
#include <optional>
#include <sstream>
#include <vector>

#include "app/interrupt.h"
#include "engine/printable.h"
#include "platform/format.h"

using nlohmann::json;

namespace {

// Thrown while a line is parsed and caught in Driver::run(), which hands the problem on as part of
// its result.
struct Malformed {
  std::string problem;
};

// The words of a command line: a bare word, or a JSON string.
class Words {
 public:
  explicit Words(std::string_view line) : rest_(line) {}

  // Called through finish(), so a # opens a comment only after the words a command needs: "frames
  // 5 # settle" is accepted, but in "frames 5#" the # belongs to the number's word.
  bool empty() {
    skipSpace();
    if (!rest_.empty() && rest_.front() == '#') rest_ = {};  // a comment ends the line
    return rest_.empty();
  }

  std::string bare() {
    skipSpace();
    std::size_t end = rest_.find_first_of(" \t");
    std::string word(rest_.substr(0, end));
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end);
    if (word.empty()) throw Malformed{"a word is missing"};
    return word;
  }

  std::string string() {
    skipSpace();
    if (rest_.empty() || rest_.front() != '"')
      throw Malformed{"a name in double quotes is missing"};
    std::size_t end = 1;
    // Steps over the character after a backslash, so an escaped quote does not end the name. When
    // the line ends in a backslash, this moves end past the size, which is why the test below is
    // >= and not ==.
    for (; end < rest_.size() && rest_[end] != '"'; ++end)
      if (rest_[end] == '\\') ++end;
    if (end >= rest_.size()) throw Malformed{"a name lacks its closing quote"};
    std::string token(rest_.substr(0, end + 1));
    rest_.remove_prefix(end + 1);
    try {
      return json::parse(token).get<std::string>();
    } catch (const json::exception&) {
      throw Malformed{"not a valid JSON string: " + engine::printable(token)};
    }
  }

  double number() { return numberWord().value; }

  // A number for what keeps it as a 32-bit float: beyond that range it would become infinite.
  float single() {
    auto [word, value] = numberWord();
    auto single = static_cast<float>(value);
    if (!std::isfinite(single))
      throw Malformed{"out of the range of a 32-bit float: " + engine::printable(word)};
    return single;
  }

  void finish() {
    if (!empty()) throw Malformed{"unexpected text at the end: " + engine::printable(rest_)};
  }

 private:
  // Keeps the word beside its value so that single() can quote what was typed when the value does
  // not fit.
  struct NumberWord {
    std::string word;
    double value;
  };
  NumberWord numberWord() {
    std::string word = bare();
    std::optional<double> value = platform::readNumber(word);
    if (!value || !std::isfinite(*value))
      throw Malformed{"not a number: " + engine::printable(word)};
    return {word, *value};
  }

  void skipSpace() {
    while (!rest_.empty() &&
           (rest_.front() == ' ' || rest_.front() == '\t' || rest_.front() == '\r'))
      rest_.remove_prefix(1);
  }
  // A view into the caller's line, shortened from the front as words are taken; the line must
  // outlive it.
  std::string_view rest_;
};

// Bounds both frames and wait, which divides it by 1000 to get 100000 seconds. The messages spell
// out both limits, so they must change with it.
constexpr double maxFrames = 100000000;

}  // namespace

Driver::Driver(engine::World& world, Report& report, float frameSeconds, DriverHooks hooks)
    : world_(world), report_(report), frameSeconds_(frameSeconds), hooks_(std::move(hooks)) {}

Driver::Result Driver::run(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // a script written on Windows
  auto first = line.find_first_not_of(" \t\r");
  if (first == std::string_view::npos || line[first] == '#') return {};
  try {
    command(line);
  } catch (const Malformed& malformed) {
    return {false, malformed.problem};
  }
  return {world_.quitRequested(), std::nullopt};
}

// Each branch takes its words, calls finish() and checks their values before it acts, so a
// malformed line changes nothing in the world. An ignored command still reaches the done report at
// the end; done means dealt with, not successful.
void Driver::command(std::string_view line) {
  Words words(line);
  std::string command = words.bare();
  if (command == "load") {
    std::string name = words.string();
    words.finish();
    if (auto error = world_.replaceScene(name)) report_.ignored("load", name, *error);
  } else if (command == "frames") {
    double count = words.number();
    words.finish();
    // A bound keeps a slip of the finger from running for days.
    if (count < 0 || count != std::floor(count) || count > maxFrames)
      throw Malformed{"frames takes a whole number from 0 to 100000000"};
    // A signal stops a long run of frames at once, not when they are all done.
    for (double i = 0; i < count && !world_.quitRequested() && !interruptSignal(); ++i)
      world_.frame(frameSeconds_);
  } else if (command == "wait") {
    double seconds = words.number();
    words.finish();
    if (seconds < 0 || seconds > maxFrames / 1000.0)
      throw Malformed{"wait takes seconds from 0 to 100000"};
    // Only whole frames are run, so the wait may overshoot: if a frame moves the clock by 0.4
    // seconds, "wait 1" runs three and ends 1.2 seconds on. "wait 0" runs none.
    double end = world_.elapsed() + seconds;
    while (world_.elapsed() < end && !world_.quitRequested() && !interruptSignal())
      world_.frame(frameSeconds_);
  } else if (command == "tap") {
    std::string name = words.string();
    words.finish();
    control("tap", name, [&](engine::Object& o) { return world_.tap(o); });
  } else if (command == "slide") {
    std::string name = words.string();
    float value = words.single();
    words.finish();
    control("slide", name, [&](engine::Object& o) { return world_.slide(o, value); });
  } else if (command == "key" || command == "keydown" || command == "keyup") {
    std::string name = words.bare();
    words.finish();
    std::optional<engine::Key> key = engine::keyNamed(name);
    if (!key) throw Malformed{"unknown key " + engine::printable(name)};
    engine::Keyboard& keyboard = world_.keyboard();
    // Plain key passes both tests, pressing and releasing with no frame between. It releases even
    // when the press was refused.
    if (command != "keyup") {
      if (auto reason = keyboard.press(*key)) report_.ignored(command, name, *reason);
    }
    if (command != "keydown") keyboard.release(*key);
  } else if (command == "text") {
    std::string name = words.string();
    words.finish();
    engine::Object* object = world_.lookup(name);
    if (!object || !object->textPart()) {
      report_.ignored("text", name, object ? "no text" : "no such active object");
    } else {
      report_.line({{"text", {{"name", name}, {"value", object->textPart()->value}}}});
    }
  } else if (command == "state") {
    words.finish();
    report_.line({{"state", stateOf(world_, hooks_.pendingScene ? hooks_.pendingScene() : "")}});
  } else if (command == "ad") {
    std::string what = words.bare();
    words.finish();
    if (what != "close" && what != "click") throw Malformed{"ad takes close or click"};
    // A hook that is not set counts as no advertisement, so the command is ignored rather than
    // malformed.
    auto reason =
        hooks_.ad ? hooks_.ad(what) : std::optional<std::string>("no advertisement on show");
    if (reason) report_.ignored("ad", what, *reason);
  } else {
    throw Malformed{"unknown command " + engine::printable(command)};
  }
  // A command a signal cut short is not done.
  if (!interruptSignal()) report_.done(command);
}

// Shared by tap and slide: act returns the reason it was refused, or nothing. A missing object and
// a refusal are both reported as ignored, not thrown, so the script continues.
void Driver::control(const std::string& command, const std::string& name,
                     const std::function<std::optional<std::string>(engine::Object&)>& act) {
  engine::Object* object = world_.lookup(name);
  if (!object) {
    report_.ignored(command, name, "no such active object");
    return;
  }
  if (auto reason = act(*object)) report_.ignored(command, name, *reason);
}

namespace {

enum class LineRead { Line, End, TooLong, Failed };

// getline that stops at `limit` characters. Reads through the stream's buffer, so that a failure
// the buffer throws reaches `problem`.
LineRead readLine(std::istream& in, std::string& line, std::string& problem) {
  line.clear();
  std::streambuf* buffer = in.rdbuf();
  try {
    for (;;) {
      int c = buffer->sbumpc();
      // A last line without a line break still counts as a line; End means that nothing was read
      // before the end.
      if (c == std::char_traits<char>::eof()) return line.empty() ? LineRead::End : LineRead::Line;
      if (c == '\n') return LineRead::Line;
      // Tested before the character is added, so a line of exactly maxScriptLine characters passes
      // and one more is too long. The rest of that line stays unread, which is fine because
      // runDriver() then stops.
      if (line.size() == maxScriptLine) return LineRead::TooLong;
      line.push_back(static_cast<char>(c));
    }
  } catch (const std::exception& failure) {
    problem = failure.what();
    return LineRead::Failed;
  }
}

}  // namespace

// Returns 0 at the end of the script or on quit, 1 when the script cannot be read or the report
// has failed, 2 for a malformed or overlong line, and the signal's own status when interrupted.
int runDriver(engine::World& world, Report& report, std::istream& in, float frameSeconds,
              const DriverHooks& hooks) {
  Driver driver(world, report, frameSeconds, hooks);
  std::string line, problem;
  // Counts blank and comment lines too, so the number in a message matches the script's own lines.
  for (std::uint64_t number = 1;; ++number) {
    if (int signal = interruptSignal()) return interruptedStatus(signal);
    LineRead read = readLine(in, line, problem);
    // A signal may arrive while the read is waiting. Looking for it before the result keeps a read
    // that it cut short from passing as the end of the script, with status 0.
    if (int signal = interruptSignal()) return interruptedStatus(signal);
    if (read == LineRead::End) return 0;
    if (read == LineRead::Failed) {
      std::cerr << "gaslaws: cannot read the script at line " << number << ": " << problem << "\n";
      return 1;
    }
    if (read == LineRead::TooLong) {
      std::cerr << "gaslaws: script line " << number << ": longer than " << maxScriptLine
                << " bytes\n";
      return 2;
    }
    Driver::Result result = driver.run(line);
    if (result.malformed) {
      std::cerr << "gaslaws: script line " << number << ": " << *result.malformed << "\n";
      return 2;
    }
    // Comes before the quit test, so a script that quits after its report failed still returns 1.
    if (report.failure()) return 1;
    if (result.quit) return 0;
  }
}
