#include "lessons/trials.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/format.h"

namespace {

// The cast to unsigned char matters because std::tolower is undefined for negative values other
// than EOF.
std::string lower(std::string_view symbol) {
  std::string name(symbol);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

const char* subscript(int state) { return state == 1 ? "₁" : "₂"; }
const char* sign(const Law& law) { return law.constant == LawConstant::Product ? "·" : "/"; }

// Points on a piece of the curve P·V = constant: enough that no bend shows as a corner.
constexpr int curvePoints = 160;
// How far past the most that the apparatus reaches the law is drawn on, dashed: beyond any
// widening of the axes to round ticks, so that the plot's edge cuts it.
constexpr double beyond = 2;
constexpr double zeroCelsius = 273.15;
// Room past the most that the apparatus reaches, so that a point there stands clear of the frame
// once the ticks round the axis up.
constexpr double room = 1.015;

std::string axisTitle(std::string_view symbol, std::string_view unit) {
  return std::string(symbol) + " (" + std::string(unit) + ")";
}

// From x = `from` to `to`, closer together where the curve bends most.
std::vector<platform::GraphPoint> hyperbola(double constant, double from, double to) {
  std::vector<platform::GraphPoint> points;
  double ratio = std::pow(to / from, 1.0 / (curvePoints - 1));
  for (int k = 0; k < curvePoints; ++k) {
    double x = k == curvePoints - 1 ? to : from * std::pow(ratio, k);
    points.push_back({x, constant / x});
  }
  return points;
}

// How the graph shows one lesson's law in one view.
class LawPlot {
 public:
  LawPlot(const Lesson& lesson, GraphView view)
      : lesson_(lesson),
        reciprocal_(view == GraphView::Reciprocal && hasReciprocalView(lesson.law)),
        straight_(reciprocal_ || lesson.law.constant == LawConstant::Quotient) {}

  platform::GraphAxis across() const {
    std::string_view second = lesson_.law.second;
    if (reciprocal_)
      return {"1/" + std::string(second) + " (1/" + std::string(lesson_.secondUnit) + ")", 0,
              room * along().most, std::nullopt};
    std::optional<platform::GraphScale> celsiusScale;
    if (inKelvin(lesson_.law))
      celsiusScale = platform::GraphScale{std::string(second) + " (ºC)", -zeroCelsius};
    return {axisTitle(second, lesson_.secondUnit), 0, room * along().most, celsiusScale};
  }
  platform::GraphAxis up() const {
    return {axisTitle(lesson_.law.first, lesson_.firstUnit), 0, room * lesson_.firstSpan.most,
            std::nullopt};
  }

  // What the apparatus reaches along the graph.
  Span along() const {
    const Span& second = lesson_.secondSpan;
    return reciprocal_ ? Span{1 / second.most, 1 / second.least} : second;
  }

  // The law through `constant`: solid across what the apparatus reaches, dashed beyond it on
  // either side as far as the plot goes.
  std::vector<platform::GraphSeries> law(double constant) const {
    using platform::GraphStroke;
    Span span = along();
    std::string legend = std::string(lesson_.law.first) + sign(lesson_.law) +
                         std::string(lesson_.law.second) + " = " +
                         formatConstant(constant, constant) + " " + constantUnit(lesson_);
    return {{legend, GraphStroke::Solid, 0, curve(constant, span.least, span.most)},
            {"extrapolated", GraphStroke::Dashed, 0, curve(constant, start(constant), span.least)},
            {"", GraphStroke::Dashed, 0, curve(constant, span.most, beyond * span.most)}};
  }
  // The trial's way from its initial to its final state along its own law, which meets both.
  platform::GraphSeries path(const Trial& trial) const {
    double own = lawConstant(lesson_.law, trial.first1, trial.second1);
    return {"", platform::GraphStroke::Solid, 2,
            curve(own, at(trial.first1, trial.second1).x, at(trial.first2, trial.second2).x)};
  }
  void addStates(const Trial& trial, platform::GraphSeries& to) const {
    to.points.push_back(at(trial.first1, trial.second1));
    to.points.push_back(at(trial.first2, trial.second2));
  }

 private:
  platform::GraphPoint at(double first, double second) const {
    return {reciprocal_ ? 1 / second : second, first};
  }
  // The law with `constant` from x = `from` to `to`: a straight line through the origin, or
  // Boyle's hyperbola.
  std::vector<platform::GraphPoint> curve(double constant, double from, double to) const {
    if (straight_) return {{from, constant * from}, {to, constant * to}};
    return hyperbola(constant, from, to);
  }
  // Where the law leaves the graph towards x = 0: the origin, or above the top for a hyperbola.
  double start(double constant) const {
    return straight_ ? 0 : constant / (beyond * lesson_.firstSpan.most);
  }

  const Lesson& lesson_;
  bool reciprocal_;
  bool straight_;
};

double meanConstant(const Law& law, std::span<const Trial> trials) {
  double sum = 0;
  for (const Trial& trial : trials)
    sum += lawConstant(law, trial.first1, trial.second1) +
           lawConstant(law, trial.first2, trial.second2);
  return sum / (2.0 * static_cast<double>(trials.size()));
}

std::vector<std::string> csvHeader(const Lesson& lesson) {
  std::array<std::string, 4> symbols = trialSymbols(lesson.law);
  std::array<std::string_view, 4> units = trialUnits(lesson);
  std::vector<std::string> cells{"Trial"};
  for (std::size_t k = 0; k < symbols.size(); ++k) {
    cells.push_back(axisTitle(symbols[k], units[k]));
    if (inKelvin(lesson.law) && k % 2 == 1) cells.push_back(axisTitle(symbols[k], "ºC"));
  }
  std::string unit = constantUnit(lesson);
  for (int state : {1, 2}) cells.push_back(axisTitle(constantSymbol(lesson.law, state), unit));
  return cells;
}

std::vector<std::string> csvCells(const Law& law, const Trial& trial, std::size_t number) {
  std::vector<std::string> cells{std::to_string(number)};
  std::array<float, 4> values = trial.values();
  for (std::size_t k = 0; k < values.size(); ++k) {
    cells.push_back(platform::formatF2(values[k]));
    if (inKelvin(law) && k % 2 == 1) cells.push_back(celsius(values[k]));
  }
  for (std::string& constant : trialConstants(law, trial)) cells.push_back(std::move(constant));
  return cells;
}

std::string csvLine(const std::vector<std::string>& cells) {
  std::string line;
  for (const std::string& cell : cells) line += (line.empty() ? "" : ",") + csvField(cell);
  return line + "\r\n";
}

}  // namespace

// A law with the symbols P and V gives p1, v1, p2, v2.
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

bool inKelvin(const Law& law) { return law.second == "T"; }

// The board adds 273.15 to a Celsius value; this takes it off again.
std::string celsius(float kelvin) {
  return platform::formatF2(kelvin - static_cast<float>(zeroCelsius));
}

double lawConstant(const Law& law, double first, double second) {
  return law.constant == LawConstant::Product ? first * second : first / second;
}

std::string constantSymbol(const Law& law, int state) {
  return std::string(law.first) + subscript(state) + sign(law) + std::string(law.second) +
         subscript(state);
}

std::string formatConstant(double value, double like) {
  int decimals = 2;
  if (like != 0 && std::isfinite(like))
    decimals = std::clamp(2 - static_cast<int>(std::floor(std::log10(std::abs(like)))), 2, 9);
  // A non-finite value also leaves here, because llround has no defined result for it.
  if (decimals == 2 || !std::isfinite(value)) return platform::formatF2(static_cast<float>(value));
  // Whole numbers of the last decimal, so that no locale's decimal point enters.
  double scale = std::pow(10.0, decimals);
  // The sign is dropped and put back at the end, as a whole part of 0 could not carry it.
  long long units = std::llround(std::abs(value) * scale);
  std::string fraction = std::to_string(units % static_cast<long long>(scale));
  // Restores the leading zeros lost in the remainder: 0.0123 at four decimals is 123 units, padded
  // to 0123.
  fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
  // A negative value that rounds to zero units gets no minus sign.
  return std::string(value < 0 && units != 0 ? "-" : "") +
         std::to_string(units / static_cast<long long>(scale)) + "." + fraction;
}

std::array<std::string, 2> trialConstants(const Law& law, const Trial& trial) {
  double initial = lawConstant(law, trial.first1, trial.second1);
  double final = lawConstant(law, trial.first2, trial.second2);
  return {formatConstant(initial, initial), formatConstant(final, initial)};
}

std::string constantUnit(const Lesson& lesson) {
  return std::string(lesson.firstUnit) + sign(lesson.law) + std::string(lesson.secondUnit);
}

std::string csvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    // A quote inside a quoted field is written twice, so a"b becomes "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string trialsCsv(const Lesson& lesson, std::span<const Trial> trials,
                      std::size_t firstNumber) {
  // The byte-order mark: without it a spreadsheet may take the file for its system's code page
  // and garble "P₁" and "ºC".
  std::string csv = "\xEF\xBB\xBF" + csvLine(csvHeader(lesson));
  for (std::size_t row = 0; row < trials.size(); ++row)
    csv += csvLine(csvCells(lesson.law, trials[row], firstNumber + row));
  return csv;
}

bool hasReciprocalView(const Law& law) { return law.constant == LawConstant::Product; }

TrialGraph trialsGraph(const Lesson& lesson, std::span<const Trial> trials, int selected,
                       std::size_t firstNumber, GraphView view) {
  LawPlot plot(lesson, view);
  TrialGraph graph{plot.across(), plot.up(), {}};
  if (trials.empty()) return graph;
  graph.series = plot.law(meanConstant(lesson.law, trials));
  platform::GraphSeries others{"other trials", platform::GraphStroke::Points, 1, {}};
  for (std::size_t k = 0; k < trials.size(); ++k)
    if (static_cast<int>(k) != selected) plot.addStates(trials[k], others);
  if (!others.points.empty()) graph.series.push_back(std::move(others));
  if (selected < 0 || static_cast<std::size_t>(selected) >= trials.size()) return graph;
  const Trial& trial = trials[static_cast<std::size_t>(selected)];
  graph.series.push_back(plot.path(trial));
  platform::GraphSeries states{
      "trial " + std::to_string(firstNumber + static_cast<std::size_t>(selected)),
      platform::GraphStroke::Points,
      2,
      {}};
  plot.addStates(trial, states);
  graph.series.push_back(std::move(states));
  return graph;
}
