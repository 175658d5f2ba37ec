/*
 * Copies a text into a message one character at a time. sequenceLength measures the UTF-8 sequence
 * at the front of what is left, and printable then escapes it, doubles it if it is a backslash or
 * copies it, and cuts it off before the next round.
 */
#include "engine/printable.h"

#include <cstdio>

namespace engine {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0.
std::size_t sequenceLength(std::string_view text) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // Reads the first byte before any length check, so the text must not be empty.
  unsigned char lead = byte(0);
  std::size_t length = lead < 0x80                    ? 1
                       : lead >= 0xc2 && lead <= 0xdf ? 2
                       : lead >= 0xe0 && lead <= 0xef ? 3
                       : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                      : 0;
  if (length == 0 || length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i)
    if ((byte(i) & 0xc0) != 0x80) return 0;
  // Overlong forms, surrogates and code points above U+10FFFF.
  if (lead == 0xe0 && byte(1) < 0xa0) return 0;
  if (lead == 0xed && byte(1) >= 0xa0) return 0;
  if (lead == 0xf0 && byte(1) < 0x90) return 0;
  if (lead == 0xf4 && byte(1) >= 0x90) return 0;
  return length;
}

bool isControl(std::string_view character) {
  auto lead = static_cast<unsigned char>(character[0]);
  if (character.size() == 1) return lead < 0x20 || lead == 0x7f;
  // U+0080 to U+009F, the C1 controls.
  return lead == 0xc2 && static_cast<unsigned char>(character[1]) < 0xa0;
}

void escape(std::string& out, std::string_view bytes) {
  for (char c : bytes) {
    // Backslash, x, two digits and the closing zero.
    char code[5];
    std::snprintf(code, sizeof code, "\\x%02x", static_cast<unsigned char>(c));
    out += code;
  }
}

}  // namespace

std::string printable(std::string_view text, std::size_t limit) {
  std::string out;
  for (std::size_t shown = 0; !text.empty(); ++shown) {
    // Counts characters, an escape as one, and is reached only while text is left, so a text of
    // exactly the limit gets no ellipsis.
    if (shown == limit) return out + "…";
    std::size_t length = sequenceLength(text);
    // A bad byte goes alone, so that reading resumes at the one after it.
    std::string_view character = text.substr(0, length == 0 ? 1 : length);
    if (length == 0 || isControl(character))
      escape(out, character);
    else if (character == "\\")
      out += "\\\\";
    else
      out += character;
    text.remove_prefix(character.size());
  }
  return out;
}

}  // namespace engine
