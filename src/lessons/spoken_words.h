#pragma once

#include <string>
#include <string_view>

// A lesson's text as words that a speech synthesiser reads naturally: subscripts, units,
// operators and the run-together "GayLussacs'" written out ("P₂ = 3.00 atm" becomes "P two
// equals 3.00 atmospheres"), line breaks read as pauses, the solution's bars left out.
// Punctuation and every other word stay.
std::string spokenWords(std::string_view text);
