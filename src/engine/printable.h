#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Text from outside (an argument, a file name) made safe to print in a message: control
// characters, backslashes and bytes that are not UTF-8 become escapes such as \x1b, and a text
// longer than `limit` characters is cut there with an ellipsis.
std::string printable(std::string_view text, std::size_t limit = 80);

}  // namespace engine
