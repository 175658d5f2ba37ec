#include "lessons/spoken_words.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>
#include <vector>

#include "platform/format.h"

namespace {

struct Reading {
  std::string_view written;
  std::string_view spoken;
};

// Units as whole words, after any brackets and punctuation around them are set aside.
constexpr std::array unitReadings{Reading{"ml", "millilitres"},    Reading{"atm", "atmospheres"},
                                  Reading{"psi", "P S I"},         Reading{"in³", "cubic inches"},
                                  Reading{"m³", "cubic metres"},   Reading{"ºC", "degrees Celsius"},
                                  Reading{"°C", "degrees Celsius"}};
constexpr Reading runTogether{"GayLussacs'", "Gay Lussac's"};

// What the pages say a finger does, and what a mouse and the keys do in its place: the arrows
// move a slider as a swipe does ("press left to decrease volume").
struct Gesture {
  std::string_view touch;
  std::string_view mouse;
  std::string_view keys;
};
constexpr std::array gestures{
    Gesture{"Tap", "Click", "Press"},           Gesture{"tap", "click", "press"},
    Gesture{"tapping", "clicking", "pressing"}, Gesture{"Swipe", "Drag", "Press"},
    Gesture{"swipe", "drag", "press"},          Gesture{"swiping", "dragging", "pressing"}};

// Units that may follow a number without a space ("25.00ºC").
constexpr std::array gluedUnits{std::string_view{"ºC"}, std::string_view{"°C"}};

// Characters anywhere inside a word ("P₁V₁", "V₁/T₁").
constexpr std::array characterReadings{Reading{"₀", " zero "},  Reading{"₁", " one "},
                                       Reading{"₂", " two "},   Reading{"₃", " three "},
                                       Reading{"₄", " four "},  Reading{"=", " equals "},
                                       Reading{"×", " times "}, Reading{"·", " times "},
                                       Reading{"/", " over "},  Reading{"─", " "}};

constexpr std::string_view opening = "(";
constexpr std::string_view closing = ".,;:?!)";

// Numbers as the lessons write them: "3.00", "-12.50".
bool isNumber(std::string_view word) {
  if (word.starts_with('-')) word.remove_prefix(1);
  return !word.empty() && std::isdigit(static_cast<unsigned char>(word.front())) &&
         platform::readNumber(word).has_value();
}

// The word without the brackets before it and the punctuation after it.
std::string_view core(std::string_view token) {
  std::size_t begin = token.find_first_not_of(opening);
  if (begin == std::string_view::npos) return {};
  std::size_t end = token.find_last_not_of(closing) + 1;
  return end <= begin ? std::string_view{} : token.substr(begin, end - begin);
}

std::string_view unitReading(std::string_view word) {
  for (const Reading& r : unitReadings)
    if (r.written == word) return r.spoken;
  return {};
}

std::string_view gesture(std::string_view word, Hands hands) {
  for (const Gesture& g : gestures)
    if (g.touch == word)
      return hands == Hands::Mouse ? g.mouse : hands == Hands::Keys ? g.keys : g.touch;
  return {};
}

bool sameWord(std::string_view a, std::string_view b) {
  auto same = [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), same);
}

std::vector<std::string_view> wordsOf(std::string_view text) {
  std::vector<std::string_view> words;
  for (std::size_t at = text.find_first_not_of(' '); at != std::string_view::npos;) {
    std::size_t end = std::min(text.find(' ', at), text.size());
    words.push_back(text.substr(at, end - at));
    at = text.find_first_not_of(' ', end);
  }
  return words;
}

std::string readCharacters(std::string word) {
  for (const Reading& r : characterReadings)
    for (std::size_t at = word.find(r.written); at != std::string::npos;
         at = word.find(r.written, at + r.spoken.size()))
      word.replace(at, r.written.size(), r.spoken);
  return word;
}

// One word as read, and the unit it named, if it was one.
struct ReadWord {
  std::string spoken;
  std::string_view unit;
};

// One word, its brackets and punctuation kept; `afterNumber` tells whether the word before it
// was a number, which makes a lone "K" a unit.
ReadWord readWord(std::string_view token, bool afterNumber, Hands hands) {
  std::string_view word = core(token);
  if (word.empty()) return {std::string(token), {}};
  std::size_t begin = static_cast<std::size_t>(word.data() - token.data());
  std::size_t end = begin + word.size();
  std::string spoken;
  std::string_view unit;
  if (std::string_view found = gesture(word, hands); !found.empty()) {
    spoken = found;
  } else if (word == runTogether.written) {
    spoken = runTogether.spoken;
  } else if (std::string_view found = unitReading(word); !found.empty()) {
    spoken = found;
    unit = found;
  } else if (word == "K" && afterNumber) {
    spoken = unit = "kelvin";
  } else {
    spoken = readCharacters(std::string(word));
    for (std::string_view glued : gluedUnits)
      if (word.size() > glued.size() && word.ends_with(glued) &&
          isNumber(word.substr(0, word.size() - glued.size()))) {
        unit = unitReading(glued);
        spoken = std::string(word.substr(0, word.size() - glued.size())) + " " + std::string(unit);
      }
  }
  // Punctuation after the unit ends its phrase: nothing that follows restates it.
  if (end != token.size()) unit = {};
  return {std::string(token.substr(0, begin)) + spoken + std::string(token.substr(end)), unit};
}

// How many tokens from `next` on name again the unit just read, which is said once: "in
// kelvin" after "K", "in cubic inches", "inches" or "in inches" after "in³"; none when they say
// anything else. Only the last of them may carry punctuation.
std::size_t restatement(const std::vector<std::string>& tokens, std::size_t next,
                        std::string_view unit) {
  std::vector<std::string_view> named = wordsOf(unit);
  if (named.empty()) return 0;
  const std::vector<std::string_view> candidates[] = {named, {named.back()}};
  for (bool in : {true, false}) {
    for (const std::vector<std::string_view>& candidate : candidates) {
      std::vector<std::string_view> expected = candidate;
      if (in) expected.insert(expected.begin(), "in");
      if (next + expected.size() > tokens.size()) continue;
      bool same = true;
      for (std::size_t k = 0; k < expected.size() && same; ++k) {
        const std::string& token = tokens[next + k];
        std::string_view word = core(token);
        bool last = k + 1 == expected.size();
        same = sameWord(word, expected[k]) && word.data() == token.data() &&
               (last || word.size() == token.size());
      }
      if (same) return expected.size();
    }
  }
  return 0;
}

// The text split at spaces, a line break or tab standing for a pause: a comma where the line
// ends in no punctuation of its own ("P₂V₂\nwhere" reads "P two V two, where").
std::vector<std::string> tokens(std::string_view text) {
  std::vector<std::string> result;
  std::string current;
  bool breakPending = false;
  auto endToken = [&] {
    if (!current.empty()) result.push_back(std::exchange(current, {}));
  };
  for (char c : text) {
    if (c == '\n' || c == '\t' || c == ' ') {
      endToken();
      breakPending = breakPending || c != ' ';
      continue;
    }
    if (breakPending && !result.empty() &&
        closing.find(result.back().back()) == std::string_view::npos)
      result.back() += ",";
    breakPending = false;
    current += c;
  }
  endToken();
  return result;
}

std::string joined(const std::vector<std::string>& words) {
  std::string result;
  for (const std::string& word : words) {
    std::size_t from = 0;
    // Readings may hold spaces of their own; every run of them becomes one.
    while (from < word.size()) {
      std::size_t start = word.find_first_not_of(' ', from);
      if (start == std::string::npos) break;
      std::size_t stop = word.find(' ', start);
      if (stop == std::string::npos) stop = word.size();
      std::string_view piece = std::string_view(word).substr(start, stop - start);
      // Punctuation that a reading left standing alone joins the word before it.
      bool punctuation = piece.find_first_not_of(closing) == std::string_view::npos;
      if (!result.empty() && !punctuation) result += ' ';
      result += piece;
      from = stop;
    }
  }
  return result;
}

}  // namespace

Hands handsOf(const platform::World& world) {
  if (world.keysInUse()) return Hands::Keys;
  return world.surroundings().touchScreen ? Hands::Touch : Hands::Mouse;
}

std::string spokenWords(std::string_view text, Hands hands) {
  std::vector<std::string> all = tokens(text);
  std::vector<std::string> words;
  bool afterNumber = false;
  for (std::size_t k = 0; k < all.size(); ++k) {
    ReadWord read = readWord(all[k], afterNumber, hands);
    afterNumber = isNumber(core(all[k]));
    if (std::size_t again = restatement(all, k + 1, read.unit); again > 0) {
      // The restating words go; the punctuation that ended them stays.
      k += again;
      std::string_view last = all[k];
      read.spoken += last.substr(core(last).size());
    }
    words.push_back(std::move(read.spoken));
  }
  return joined(words);
}
