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

// Whether the law's second quantity is a temperature, which the lessons take in kelvin.
bool inKelvin(const Law& law);
// A temperature in kelvin in ºC, as the board writes it: "25.00".
std::string celsius(float kelvin);

// The law's constant in one state of the gas: P·V, V / T or P / T.
double lawConstant(const Law& law, double first, double second);
// Its symbol in the initial (1) or the final (2) state: "P₁·V₁", "V₂/T₂".
std::string constantSymbol(const Law& law, int state);
// A value of it as the table writes it: two decimals, or more for a constant below 1 so that
// three digits show (the cooker's 0.0469 psi/K), as many as `like` needs, so that the initial
// and the final constant are written alike.
std::string formatConstant(double value, double like);
// A trial's constant from its initial and from its final state, both to the initial's decimals.
std::array<std::string, 2> trialConstants(const Law& law, const Trial& trial);
// Its unit: "atm·ml", "in³/K".
std::string constantUnit(const Lesson& lesson);

// The trials as CSV (RFC 4180) that a spreadsheet opens as UTF-8: the byte-order mark, a header
// row of the quantities with their units, then one row a trial with its number, from
// `firstNumber` on: its values as the board writes them (two decimals, a "."), each temperature
// in kelvin followed by its ºC, then the law's constant from either state as the table writes
// it. Lines end in CRLF.
std::string trialsCsv(const Lesson& lesson, std::span<const Trial> trials,
                      std::size_t firstNumber = 1);
// One CSV field, quoted (its quotes doubled) when it holds a comma, a quote or a line break.
std::string csvField(std::string_view text);

// What the graph plots along: the law's second quantity, or its reciprocal, against which
// Boyle's P is a straight line through the origin.
enum class GraphView { Law, Reciprocal };
// Whether the law has the reciprocal view: P·V = constant is P = constant × 1/V.
bool hasReciprocalView(const Law& law);

// The graph of a lesson's trials in the law's own terms: the second quantity along (V, 1/V, or T
// in kelvin with its ºC along the top), the first up (P, or V), each from 0 to the most that the
// apparatus reaches, whatever the trials. Its series: the law through the mean of every state's
// constant, solid across what the apparatus reaches and dashed beyond it (down to 0 K for a
// temperature); the two states of every other trial; the selected trial's path along its own law
// from its initial to its final state, and its two states.
struct TrialGraph {
  platform::GraphAxis x;
  platform::GraphAxis y;
  std::vector<platform::GraphSeries> series;
};
// `selected`: an index into `trials`, or -1 for none; `firstNumber`: the number of the first
// trial, for the legend. Without trials, the axes alone.
TrialGraph trialsGraph(const Lesson& lesson, std::span<const Trial> trials, int selected,
                       std::size_t firstNumber, GraphView view);
