#include "lessons/spoken_words.h"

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

// Whole words, after any brackets and punctuation around them are set aside.
constexpr std::array wordReadings{
    Reading{"ml", "millilitres"},     Reading{"atm", "atmospheres"},
    Reading{"psi", "P S I"},          Reading{"in³", "cubic inches"},
    Reading{"m³", "cubic metres"},    Reading{"ºC", "degrees Celsius"},
    Reading{"°C", "degrees Celsius"}, Reading{"GayLussacs'", "Gay Lussac's"}};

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

std::string_view reading(std::string_view word) {
  for (const Reading& r : wordReadings)
    if (r.written == word) return r.spoken;
  return {};
}

std::string readCharacters(std::string word) {
  for (const Reading& r : characterReadings)
    for (std::size_t at = word.find(r.written); at != std::string::npos;
         at = word.find(r.written, at + r.spoken.size()))
      word.replace(at, r.written.size(), r.spoken);
  return word;
}

// One word, its brackets and punctuation kept; `afterNumber` tells whether the word before it
// was a number, which makes a lone "K" a unit.
std::string readWord(std::string_view token, bool afterNumber) {
  std::string_view word = core(token);
  if (word.empty()) return std::string(token);
  std::size_t begin = static_cast<std::size_t>(word.data() - token.data());
  std::size_t end = begin + word.size();
  std::string spoken;
  if (std::string_view found = reading(word); !found.empty()) {
    spoken = found;
  } else if (word == "K" && afterNumber) {
    spoken = "kelvin";
  } else {
    spoken = readCharacters(std::string(word));
    for (std::string_view unit : gluedUnits)
      if (word.size() > unit.size() && word.ends_with(unit) &&
          isNumber(word.substr(0, word.size() - unit.size())))
        spoken = std::string(word.substr(0, word.size() - unit.size())) + " " +
                 std::string(reading(unit));
  }
  return std::string(token.substr(0, begin)) + spoken + std::string(token.substr(end));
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

std::string spokenWords(std::string_view text) {
  std::vector<std::string> words;
  bool afterNumber = false;
  for (const std::string& token : tokens(text)) {
    words.push_back(readWord(token, afterNumber));
    afterNumber = isNumber(core(token));
  }
  return joined(words);
}
