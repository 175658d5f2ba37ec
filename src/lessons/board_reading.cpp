/*
 * Puts a finished trial into words by indexing symbols, units and values with the same 0 to 3,
 * initial pair first, so that one index picks all three. The sought value is read from the trial
 * and not calculated again here.
 */
#include "lessons/board_reading.h"

#include <cassert>

#include "platform/format.h"

std::string boardReading(const Lesson& lesson, const Trial& trial, int sought) {
  bool product = lesson.law.constant == LawConstant::Product;
  assert(sought == 2 || (product && sought == 3));
  std::array<std::string, 4> symbols = trialSymbols(lesson.law);
  std::array<std::string_view, 4> units = trialUnits(lesson);
  std::array<float, 4> values = trial.values();
  auto written = [&](int k) {
    auto at = static_cast<std::size_t>(k);
    return platform::formatF2(values[at]) + " " + std::string(units[at]);
  };
  auto term = [&](int k) {
    return k == sought ? symbols[static_cast<std::size_t>(k)] : written(k);
  };
  std::string given;
  for (int k = 0; k < 4; ++k)
    if (k != sought) given += symbols[static_cast<std::size_t>(k)] + " = " + written(k) + ", ";
  // Three values are always given, so the text ends in a comma and a space, which become a full
  // stop and a space.
  given.replace(given.size() - 2, 2, ". ");
  const std::string& unknown = symbols[static_cast<std::size_t>(sought)];
  std::string law;
  std::string solved;
  if (product) {
    // P₁ × V₁ = P₂ × V₂, divided by the final state's other quantity.
    law = term(0) + " × " + term(1) + " = " + term(2) + " × " + term(3);
    // 5 - sought is the other final value: index 3 when 2 is sought, 2 when 3 is.
    solved = unknown + " = " + written(0) + " × " + written(1) + " / " + written(5 - sought);
  } else {
    // V₁ / T₁ = V₂ / T₂, multiplied by T₂.
    law = term(0) + " / " + term(1) + " = " + term(2) + " / " + term(3);
    solved = unknown + " = " + written(3) + " × " + written(0) + " / " + written(1);
  }
  return given + law + ". " + solved + ". " + unknown + " = " + written(sought) + ".";
}
