#pragma once

#include <string>

namespace platform {

// The two layouts that std::to_chars gives a float when no precision is asked for.
enum class FloatLayout {
  Fixed,     // chars_format::fixed: "70000", "0.00001", "-2.675"
  Shortest,  // no format: fixed or scientific, whichever has fewer characters, fixed on a tie
             // ("70000", "1e-05", "1.2345e+10")
};

// The float's shortest round-trip decimal form (the fewest significant digits that read back as
// the same float, the nearest to it among those) in the text std::to_chars writes for it, for
// the standard libraries whose to_chars lacks floats. Whole numbers in the fixed layout are
// written exactly ("1073741824"), as to_chars writes them; "inf", "-inf", "nan" and "-nan" as
// it does too.
std::string writeFloat(float value, FloatLayout layout);

}  // namespace platform
