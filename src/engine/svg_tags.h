#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace engine {

// The attributes of an SVG element as its start tag writes them: name="value" or name='value',
// found by one pass over the tag, so that a path of any length costs time in proportion and no
// stack. Text that is no attribute is stepped over.
struct SvgAttribute {
  std::string_view name;
  std::string_view value;
  std::size_t from = 0, to = 0;  // where the whole attribute stands in the tag
};
std::vector<SvgAttribute> svgAttributes(std::string_view tag);
std::optional<std::string_view> svgAttribute(std::string_view tag, std::string_view name);

// The start tag of the first element named one of `names` at or after `from`, without its "<"
// and ">" (its name first), or none.
std::optional<std::string_view> svgElement(std::string_view text,
                                           std::initializer_list<std::string_view> names,
                                           std::size_t from = 0);
// The element's name: the tag's first word.
std::string_view svgElementName(std::string_view tag);

// The white space of SVG text.
bool isSvgSpace(char c);

// The numbers of a list such as a view box ("0 0 30 40", "0,0,30,40"): each run of digits,
// points and minus signs between spaces and commas, up to the first text that is neither.
std::vector<std::string_view> svgNumberList(std::string_view value);

// The number a value starts with, as the pictures write sizes ("120", "12.5px", " 80"): its
// digits and points, without leading spaces when `trim` says so; empty for none.
std::string_view leadingNumber(std::string_view value, bool trim);

}  // namespace engine
