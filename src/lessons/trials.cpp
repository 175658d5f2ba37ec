#include "lessons/trials.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/format.h"

namespace {

std::string lower(std::string_view symbol) {
  std::string name(symbol);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

const char* subscript(int state) { return state == 1 ? "₁" : "₂"; }

// Points on the curve P·V = constant: enough that no bend shows as a corner.
constexpr int curvePoints = 160;
// Room beyond the largest value on each axis, so that no point sits on the frame; more above,
// so that the legend finds the upper corners empty.
constexpr double headroom = 1.25;
constexpr double roomAbove = 2.5;

std::string axisTitle(std::string_view symbol, std::string_view unit) {
  return std::string(symbol) + " (" + std::string(unit) + ")";
}

// From x = constant / top to the right end, closer together where the curve bends most.
std::vector<platform::GraphPoint> hyperbola(double constant, double right, double top) {
  std::vector<platform::GraphPoint> points;
  double left = std::min(constant / top, right);
  double ratio = std::pow(right / left, 1.0 / (curvePoints - 1));
  for (int k = 0; k < curvePoints; ++k) {
    double x = k == curvePoints - 1 ? right : left * std::pow(ratio, k);
    points.push_back({x, constant / x});
  }
  return points;
}

}  // namespace

std::array<std::string, 4> trialFields(const Law& law) {
  return {lower(law.first) + "1", lower(law.second) + "1", lower(law.first) + "2",
          lower(law.second) + "2"};
}

std::array<std::string, 4> trialSymbols(const Law& law) {
  return {std::string(law.first) + subscript(1), std::string(law.second) + subscript(1),
          std::string(law.first) + subscript(2), std::string(law.second) + subscript(2)};
}

std::array<std::string_view, 4> trialUnits(const Lesson& lesson) {
  return {lesson.firstUnit, lesson.secondUnit, lesson.firstUnit, lesson.secondUnit};
}

double lawConstant(const Law& law, double first, double second) {
  return law.constant == LawConstant::Product ? first * second : first / second;
}

std::string constantSymbol(const Law& law, int state) {
  const char* sign = law.constant == LawConstant::Product ? "·" : "/";
  return std::string(law.first) + subscript(state) + sign + std::string(law.second) +
         subscript(state);
}

std::string formatConstant(double value, double like) {
  int decimals = 2;
  if (like != 0 && std::isfinite(like))
    decimals = std::clamp(2 - static_cast<int>(std::floor(std::log10(std::abs(like)))), 2, 9);
  if (decimals == 2 || !std::isfinite(value)) return platform::formatF2(static_cast<float>(value));
  // Whole numbers of the last decimal, so that no locale's decimal point enters.
  double scale = std::pow(10.0, decimals);
  long long units = std::llround(std::abs(value) * scale);
  std::string fraction = std::to_string(units % static_cast<long long>(scale));
  fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
  return std::string(value < 0 && units != 0 ? "-" : "") +
         std::to_string(units / static_cast<long long>(scale)) + "." + fraction;
}

std::string constantUnit(const Lesson& lesson) {
  const char* sign = lesson.law.constant == LawConstant::Product ? "·" : "/";
  return std::string(lesson.firstUnit) + sign + std::string(lesson.secondUnit);
}

std::string csvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string trialsCsv(const Lesson& lesson, std::span<const Trial> trials,
                      std::size_t firstNumber) {
  std::array<std::string, 4> symbols = trialSymbols(lesson.law);
  std::array<std::string_view, 4> units = trialUnits(lesson);
  std::string csv = "Trial";
  for (std::size_t k = 0; k < symbols.size(); ++k)
    csv += "," + csvField(symbols[k] + " (" + std::string(units[k]) + ")");
  csv += "\r\n";
  for (std::size_t row = 0; row < trials.size(); ++row) {
    csv += std::to_string(firstNumber + row);
    for (float value : trials[row].values()) csv += "," + csvField(platform::formatShortest(value));
    csv += "\r\n";
  }
  return csv;
}

TrialGraph trialGraph(const Lesson& lesson, const Trial* trial) {
  const Law& law = lesson.law;
  TrialGraph graph;
  graph.x = {axisTitle(law.second, lesson.secondUnit), 0, 1, std::nullopt};
  graph.y = {axisTitle(law.first, lesson.firstUnit), 0, 1, std::nullopt};
  if (!trial) return graph;
  platform::GraphPoint initial{trial->second1, trial->first1};
  platform::GraphPoint final{trial->second2, trial->first2};
  graph.x.to = std::max(initial.x, final.x) * headroom;
  graph.y.to = std::max(initial.y, final.y) * roomAbove;
  double constant = lawConstant(law, trial->first1, trial->second1);
  std::string legend = std::string(law.first) + (law.constant == LawConstant::Product ? "·" : "/") +
                       std::string(law.second) + " = " + formatConstant(constant, constant);
  if (law.constant == LawConstant::Product) {
    graph.series.push_back(
        {legend, platform::GraphStroke::Solid, 0, hyperbola(constant, graph.x.to, graph.y.to)});
  } else {
    const platform::GraphPoint& lower = initial.x <= final.x ? initial : final;
    const platform::GraphPoint& upper = initial.x <= final.x ? final : initial;
    // The line through the two measured states; one state twice leaves the law's line.
    double slope = upper.x > lower.x ? (upper.y - lower.y) / (upper.x - lower.x) : constant;
    double atZero = upper.x > lower.x ? lower.y - slope * lower.x : 0;
    graph.series.push_back({legend, platform::GraphStroke::Solid, 0, {lower, upper}});
    graph.series.push_back({"to 0 K", platform::GraphStroke::Dashed, 0, {{0, atZero}, lower}});
  }
  graph.series.push_back({"initial", platform::GraphStroke::Points, 1, {initial}});
  graph.series.push_back({"final", platform::GraphStroke::Points, 2, {final}});
  return graph;
}
