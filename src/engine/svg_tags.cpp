/*
 * Reads SVG markup in place by scanning characters, with no tree built. svgElement cuts out a
 * start tag, svgAttributes walks such a tag and svgAttribute searches its result, while the number
 * helpers cut digits out of a value without converting them. The views returned point into the
 * caller's text, so that text must outlive them.
 */
#include "engine/svg_tags.h"

namespace engine {
namespace {

bool isNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == ':' || c == '.';
}

// Gives text.size() when only spaces remain, so a caller checks the bound before it reads there.
std::size_t skipSpaces(std::string_view text, std::size_t at) {
  while (at < text.size() && isSvgSpace(text[at])) ++at;
  return at;
}

}  // namespace

bool isSvgSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::vector<std::string_view> svgNumberList(std::string_view value) {
  std::vector<std::string_view> numbers;
  std::size_t at = 0;
  for (;;) {
    while (at < value.size() && (isSvgSpace(value[at]) || value[at] == ',')) ++at;
    std::size_t from = at;
    while (at < value.size() &&
           ((value[at] >= '0' && value[at] <= '9') || value[at] == '.' || value[at] == '-'))
      ++at;
    // An empty run means the end of the text or a foreign character: "10 20px" gives 10 and 20 and
    // stops at the p.
    if (at == from) return numbers;
    numbers.push_back(value.substr(from, at - from));
  }
}

std::vector<SvgAttribute> svgAttributes(std::string_view tag) {
  std::vector<SvgAttribute> found;
  std::size_t at = 0;
  while (at < tag.size()) {
    if (!isNameCharacter(tag[at])) {
      ++at;
      continue;
    }
    std::size_t from = at;
    while (at < tag.size() && isNameCharacter(tag[at])) ++at;
    std::string_view name = tag.substr(from, at - from);
    std::size_t equals = skipSpaces(tag, at);
    if (equals >= tag.size() || tag[equals] != '=') continue;
    std::size_t quote = skipSpaces(tag, equals + 1);
    if (quote >= tag.size() || (tag[quote] != '"' && tag[quote] != '\'')) {
      // An unquoted value is scanned again as a possible name, so in x=5 y="6" only y is found.
      at = quote;
      continue;
    }
    std::size_t end = tag.find(tag[quote], quote + 1);
    // Without its closing quote a value has no end; the attributes found before it are still
    // returned.
    if (end == std::string_view::npos) break;
    found.push_back({name, tag.substr(quote + 1, end - quote - 1), from, end + 1});
    at = end + 1;
  }
  return found;
}

std::optional<std::string_view> svgAttribute(std::string_view tag, std::string_view name) {
  for (const SvgAttribute& attribute : svgAttributes(tag))
    if (attribute.name == name) return attribute.value;
  return std::nullopt;
}

std::string_view svgElementName(std::string_view tag) {
  std::size_t end = 0;
  while (end < tag.size() && isNameCharacter(tag[end])) ++end;
  return tag.substr(0, end);
}

std::optional<std::string_view> svgElement(std::string_view text,
                                           std::initializer_list<std::string_view> names,
                                           std::size_t from) {
  for (std::size_t open = text.find('<', from); open != std::string_view::npos;
       open = text.find('<', open + 1)) {
    // An end tag or a comment gives an empty name here, since / and ! are no name characters.
    std::string_view name = svgElementName(text.substr(open + 1));
    for (std::string_view wanted : names) {
      if (name != wanted) continue;
      std::size_t close = text.find('>', open);
      std::size_t end = close == std::string_view::npos ? text.size() : close;
      return text.substr(open + 1, end - open - 1);
    }
  }
  return std::nullopt;
}

// No sign is accepted: "12.5px" gives 12.5, "-5" nothing.
std::string_view leadingNumber(std::string_view value, bool trim) {
  std::size_t from = trim ? skipSpaces(value, 0) : 0;
  std::size_t to = from;
  while (to < value.size() && ((value[to] >= '0' && value[to] <= '9') || value[to] == '.')) ++to;
  return value.substr(from, to - from);
}

}  // namespace engine
