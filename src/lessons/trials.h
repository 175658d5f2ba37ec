#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lessons/lesson_table.h"
#include "platform/parts.h"

// One completed calculation of a lesson: the law's two quantities in the initial and in the final
// state, in the units the board writes them (temperatures in kelvin), as the lesson holds them.
struct Trial {
  float first1 = 0;
  float second1 = 0;
  float first2 = 0;
  float second2 = 0;

  std::array<float, 4> values() const { return {first1, second1, first2, second2}; }
};

// The names of a trial's values, those of the lesson's own fields: "p1", "v1", "p2", "v2".
std::array<std::string, 4> trialFields(const Law& law);
// The board's symbols of them: "P₁", "V₁", "P₂", "V₂".
std::array<std::string, 4> trialSymbols(const Law& law);
// Their units, in the same order.
std::array<std::string_view, 4> trialUnits(const Lesson& lesson);

// The law's constant in one state of the gas: P·V, V / T or P / T.
double lawConstant(const Law& law, double first, double second);
// Its symbol in the initial (1) or the final (2) state: "P₁·V₁", "V₂/T₂".
std::string constantSymbol(const Law& law, int state);
// A value of it as the table writes it: two decimals, or more for a constant below 1 so that
// three digits show (the cooker's 0.00319 psi/K), as many as `like` needs, so that the initial
// and the final constant are written alike.
std::string formatConstant(double value, double like);
// Its unit: "atm·ml", "in³/K".
std::string constantUnit(const Lesson& lesson);

// The trials as CSV (RFC 4180): a header row of the quantities with their units, then one row a
// trial with its number, from `firstNumber` on; lines end in CRLF; numbers in their shortest
// round-trip form with a ".".
std::string trialsCsv(const Lesson& lesson, std::span<const Trial> trials,
                      std::size_t firstNumber = 1);
// One CSV field, quoted (its quotes doubled) when it holds a comma, a quote or a line break.
std::string csvField(std::string_view text);

// The graph of a trial, in the law's own terms: the second quantity along (V, or T in kelvin), the
// first up (P, or V), both axes from 0. Its series: the law through the two states (the curve
// P·V = P₁·V₁ sampled densely, or the straight line between the two points drawn on, dashed, to
// 0 K along the line through them), then the initial and the final point.
struct TrialGraph {
  platform::GraphAxis x;
  platform::GraphAxis y;
  std::vector<platform::GraphSeries> series;
};
// Without a trial, the axes alone.
TrialGraph trialGraph(const Lesson& lesson, const Trial* trial);
