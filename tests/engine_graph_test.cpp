#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>

#include "engine/damage.h"
#include "engine/graph.h"
#include "engine_fixture.h"

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Letters half as wide as their size, a letter box 1.2 sizes high.
class HalfWidths final : public engine::FontMetrics {
 public:
  // Widths count bytes, which equals characters for the plain ASCII labels used here: "0.5" at 20
  // pixels is 0.5 * 20 * 3 = 30 wide. Fixed widths keep the layout independent of installed fonts.
  float width(engine::Font, int pixels, std::string_view text) override {
    return 0.5f * static_cast<float>(pixels) * static_cast<float>(text.size());
  }
  float height(engine::Font, int pixels) override { return 1.2f * static_cast<float>(pixels); }
  float digitAdvance(engine::Font, int pixels) override {
    return 0.5f * static_cast<float>(pixels);
  }
  float cellRatio(engine::Font) override { return 0; }
};

// Divides the step by its power of ten and compares what is left: for 0.2 the logarithm is about
// -0.7, its floor -1, and 0.2 / 0.1 gives 2. The 10 is in the list because a logarithm rounded
// just below a whole number leaves a mantissa near 10 instead of 1. The step must be above zero.
bool roundStep(double step) {
  double mantissa = step / std::pow(10.0, std::floor(std::log10(step)));
  for (double round : {1.0, 2.0, 5.0, 10.0})
    if (std::abs(mantissa - round) < 1e-6) return true;
  return false;
}

// A component that draws on a graph it is given, as a notebook does.
class Plotter : public platform::Component {
 public:
  void sceneStart() override {
    chart->setAxes({"V (ml)", 0, 40, {}}, {"P (kPa)", 0, 300, {}});
    chart->setSeries({{"trial", platform::GraphStroke::Points, 1, {{30, 100}}}});
  }
  static void describe(platform::ComponentBuilder<Plotter>& type) {
    type.publicField("chart", &Plotter::chart);
  }
  platform::Graph* chart = nullptr;
};

class GraphOnObject : public EngineTest {
 protected:
  // The first call makes the object and its graph, and later calls return that same part, so a
  // test can set axes in one call and series in the next. The object refers to the world, and
  // being a member of the derived fixture it is destroyed before the world is.
  engine::GraphPart& graph() {
    if (!object_) object_ = std::make_unique<engine::Object>(world(), 1, "Chart");
    return object_->graphPart() ? *object_->graphPart() : object_->addGraph();
  }
  std::vector<engine::DrawCommand> drawn(const engine::PixelBox& box) {
    engine::CommandList list;
    HalfWidths metrics;
    engine::drawGraph(graph(), box, 1, 1, metrics, list);
    return list.finish();
  }
  std::unique_ptr<engine::Object> object_;
};

// No two texts of a graph's commands share a pixel.
void expectTextsApart(const std::vector<engine::DrawCommand>& commands) {
  std::vector<const engine::DrawText*> texts;
  for (const engine::DrawCommand& command : commands)
    if (const auto* text = std::get_if<engine::DrawText>(&command)) texts.push_back(text);
  for (std::size_t i = 0; i < texts.size(); ++i)
    for (std::size_t j = i + 1; j < texts.size(); ++j) {
      const engine::DrawText& a = *texts[i];
      const engine::DrawText& b = *texts[j];
      bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                   b.y + b.height <= a.y;
      EXPECT_TRUE(apart) << "\"" << a.text << "\" and \"" << b.text << "\"";
    }
}

// The short straight lines that stand out from an edge of the plot: ticks, by where they cross
// it (x for the top or bottom edge, y for a side).
std::vector<double> ticksOn(const std::vector<engine::DrawCommand>& commands, bool vertical,
                            float edge, float from, float to) {
  std::vector<double> found;
  for (const engine::DrawCommand& command : commands) {
    const auto* line = std::get_if<engine::DrawLine>(&command);
    if (!line || line->points.size() != 2) continue;
    engine::PixelPoint a = line->points[0], b = line->points[1];
    if (vertical && a.x == b.x && a.y == from && b.y == to && std::abs(b.y - edge) < 1e-3f)
      found.push_back(a.x);
    if (!vertical && a.y == b.y && a.x == from && b.x == to && std::abs(a.x - edge) < 1e-3f)
      found.push_back(a.y);
  }
  return found;
}

}  // namespace

TEST(GraphTicks, ChooseRoundStepsAroundTheRange) {
  struct Case {
    double low, high;
    double from, to, step;
  };
  // Ends move outwards to multiples of the step: 273.15 to 373.15 with step 20 becomes 260 to 380,
  // from 13 * 20 and 19 * 20. Ends already on a multiple stay, as 0.3 and 0.7 do with step 0.05,
  // and a reversed range such as 40 to 0 gives the same ticks as 0 to 40.
  const Case cases[] = {
      {0, 1, 0, 1, 0.2},          {0, 40, 0, 40, 5},
      {0, 300, 0, 300, 50},       {0, 2.7, 0, 3, 0.5},
      {0, 400, 0, 400, 50},       {101.3, 202.6, 100, 220, 20},
      {40, 0, 0, 40, 5},          {-3, 3, -3, 3, 1},
      {0.3, 0.7, 0.3, 0.7, 0.05}, {273.15, 373.15, 260, 380, 20},
      {1e6, 5e6, 1e6, 5e6, 5e5},  {0, 0.0012, 0, 0.0012, 0.0002},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.low) + " to " + std::to_string(c.high));
    engine::Ticks ticks = engine::roundTicks(c.low, c.high);
    // The tolerance scales with the step, so that one check suits steps from 0.0002 up to 500000.
    EXPECT_NEAR(ticks.from, c.from, c.step * 1e-9);
    EXPECT_NEAR(ticks.to, c.to, c.step * 1e-9);
    EXPECT_DOUBLE_EQ(ticks.step, c.step);
  }
}

// A second scale's ticks are round in its own units and stand only where the axis does.
TEST(GraphTicks, ASecondScaleTicksRoundValuesAlongTheAxis) {
  struct Case {
    engine::Ticks axis;
    double offset;
    double from, to, step;
  };
  const Case cases[] = {
      {{0, 350, 50}, -273.15, -250, 50, 50},     // ºC beside kelvin
      {{0, 500, 100}, -273.15, -200, 200, 100},  // the same over a wider span
      {{0, 1, 0.2}, 0, 0, 1, 0.2},               // no offset: the axis' own ticks
      {{10, 20, 2}, 0.5, 12, 20, 2},             // cut at both ends
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.axis.from) + " to " + std::to_string(c.axis.to) + " + " +
                 std::to_string(c.offset));
    engine::Ticks ticks = engine::secondaryTicks(c.axis, c.offset);
    EXPECT_NEAR(ticks.from, c.from, c.step * 1e-9);
    EXPECT_NEAR(ticks.to, c.to, c.step * 1e-9);
    EXPECT_DOUBLE_EQ(ticks.step, c.step);
  }
}

// Whatever the range, a few round ticks that hold it: never NaN, never thousands of them.
TEST(GraphTicks, AnyRangeGetsAFewFiniteTicks) {
  // Ranges without a usable width: equal ends, NaN, infinities, and spans near the limits of a
  // double. Near 1e15 neighbouring doubles lie 0.125 apart, so adding 1e-3 changes nothing and
  // that pair has equal ends too.
  const std::pair<double, double> ranges[] = {
      {0, 0},
      {5, 5},
      {-7, -7},
      {notANumber, notANumber},
      {notANumber, 3},
      {3, infinity},
      {-infinity, infinity},
      {1e300, -1e300},
      {1e308, 1e308},
      {1e15, 1e15 + 1e-3},
      {1e-300, 2e-300},
      {0, 1e-250},
      {-0.001, 1e9},
  };
  for (auto [low, high] : ranges) {
    SCOPED_TRACE(std::to_string(low) + " to " + std::to_string(high));
    engine::Ticks ticks = engine::roundTicks(low, high);
    ASSERT_TRUE(std::isfinite(ticks.from) && std::isfinite(ticks.to) && std::isfinite(ticks.step));
    EXPECT_GT(ticks.step, 0);
    EXPECT_TRUE(roundStep(ticks.step)) << ticks.step;
    EXPECT_GE(ticks.count(), 3);
    // Nine is reached in ordinary use: 0 to 40 in steps of 5 has nine ticks.
    EXPECT_LE(ticks.count(), 9);
    EXPECT_NE(ticks.at(0), ticks.at(1));  // the values apart, however large
    // Only finite ends of moderate size must lie within the ticks. For 3 to infinity that still
    // requires the 3 to be held, while the infinite end is skipped.
    for (double end : {low, high})
      if (std::isfinite(end) && std::abs(end) < 1e299) {
        // An end a hair past a tick, far below a pixel, counts as on it.
        EXPECT_LE(ticks.from, end + ticks.step * 1e-6);
        EXPECT_GE(ticks.to, end - ticks.step * 1e-6);
      }
  }
}

TEST_F(GraphOnObject, MapsTheTicksEndsOntoThePlotsCorners) {
  graph().setAxes({"V (ml)", 0, 38, {}}, {"P (kPa)", 10, 290, {}});
  engine::PixelBox box{100, 50, 800, 600};
  engine::GraphFrame frame(graph(), box, 1.5f);
  const engine::PixelBox& plot = frame.plot();
  // Inside the box, with room left of it and below it for labels and titles.
  EXPECT_GT(plot.x, box.x + 2 * frame.font());
  EXPECT_LT(plot.y + plot.h, box.y + box.h - 2 * frame.font());
  EXPECT_GE(plot.y, box.y + frame.font());
  EXPECT_LE(plot.x + plot.w, box.x + box.w);
  const engine::Ticks& x = graph().xTicks();
  const engine::Ticks& y = graph().yTicks();
  auto low = frame.map({x.from, y.from}), high = frame.map({x.to, y.to});
  auto middle = frame.map({(x.from + x.to) / 2, (y.from + y.to) / 2});
  ASSERT_TRUE(low && high && middle);
  EXPECT_NEAR(low->x, plot.x, 1e-3);
  EXPECT_NEAR(low->y, plot.y + plot.h, 1e-3);
  EXPECT_NEAR(high->x, plot.x + plot.w, 1e-3);
  EXPECT_NEAR(high->y, plot.y, 1e-3);
  EXPECT_NEAR(middle->x, plot.x + plot.w / 2, 1e-3);
  EXPECT_NEAR(middle->y, plot.y + plot.h / 2, 1e-3);
  EXPECT_FALSE(frame.map({notANumber, 1}));
  EXPECT_FALSE(frame.map({1, infinity}));
  auto far = frame.map({1e300, -1e300});
  ASSERT_TRUE(far);
  EXPECT_GT(far->x, 1e290);
}

// A component reaches a scene's graph through a field, as it reaches any part, and a field
// pointing at an object without one is refused at load.
TEST_F(GraphOnObject, AComponentSetsTheGraphThatItsFieldNames) {
  // The type has to be registered before the load, since the scene files name it.
  registry_.describe<Plotter>("Plotter");
  auto objects = [](const std::string& target) {
    return R"([{"name": "Chart", "size": [600, 400], "graph": {"fontSize": 18}},
               {"name": "Text", "text": {}},
               {"name": "Notebook", "components": [{"type": "Plotter",
                 "fields": {"chart": ")" +
           target + R"("}}]}])";
  };
  scene("Wrong", objects("Text"));
  EXPECT_EQ(world().replaceScene("Wrong"), (folder_ / "scenes" / "Wrong.json").string() +
                                               ": Notebook: Plotter.chart: \"Text\" has no graph");
  // Loads into the same world that has just refused a scene, so a failed load must leave it
  // usable.
  scene("Notebook", objects("Chart"));
  load("Notebook");
  // Starts run in the first frame and not during the load, so the axes and the series are set only
  // after this.
  frames(1);
  const engine::GraphPart& chart = *named("Chart").graphPart();
  EXPECT_EQ(chart.look.fontSize, 18);
  EXPECT_EQ(chart.x.title, "V (ml)");
  EXPECT_EQ(chart.yTicks().step, 50);
  ASSERT_EQ(chart.shown.size(), 1u);
  EXPECT_EQ(chart.shown[0].points.size(), 1u);
}

TEST(GraphClip, KeepsThePiecesInsideThePlot) {
  const engine::PixelBox area{0, 0, 100, 100};
  struct Case {
    const char* what;
    std::vector<engine::ExactPoint> points;
    std::vector<std::vector<engine::PixelPoint>> pieces;
  };
  // A line that leaves and returns gives one piece for each stay inside, cut exactly at the
  // border: from (50, 50) to (150, 50) the cut falls at x = 100. Fewer than two points make no
  // line and so no piece.
  const Case cases[] = {
      {"inside", {{10, 10}, {50, 20}, {90, 90}}, {{{10, 10}, {50, 20}, {90, 90}}}},
      {"out through the top", {{50, 50}, {50, -50}}, {{{50, 50}, {50, 0}}}},
      {"in from far left", {{-1e12, 50}, {50, 50}}, {{{0, 50}, {50, 50}}}},
      {"across", {{-50, 50}, {150, 50}}, {{{0, 50}, {100, 50}}}},
      {"out and back in",
       {{50, 50}, {150, 50}, {150, 80}, {50, 80}},
       {{{50, 50}, {100, 50}}, {{100, 80}, {50, 80}}}},
      {"beside it", {{-10, -10}, {-10, 200}}, {}},
      {"one point", {{50, 50}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto pieces = engine::clipLine(c.points, area);
    ASSERT_EQ(pieces.size(), c.pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) EXPECT_EQ(pieces[i], c.pieces[i]);
  }
}

// The series drawn as they ask, nothing of them outside the plot, and a graph never hides what
// lies below it: lines and discs cover nothing, and a change damages where they were and are.
TEST_F(GraphOnObject, DrawsTheSeriesInsideThePlot) {
  graph().setAxes({"T (K)", 0, 400, {}}, {"V (L)", 0, 3, {}});
  graph().setSeries(
      {{"to 0 K", platform::GraphStroke::Dashed, 0, {{0, 0}, {300, 2}}},
       {"", platform::GraphStroke::Solid, 1, {{300, 2}, {400, 2.67}, {600, 4}}},
       {"trial", platform::GraphStroke::Points, 2, {{300, 2}, {400, 2.67}, {500, 3}}}});
  const engine::PixelBox box{0, 0, 900, 600};
  engine::GraphFrame frame(graph(), box, 1);
  const engine::PixelBox& plot = frame.plot();
  std::vector<engine::DrawCommand> commands = drawn(box);
  int dashed = 0, discs = 0;
  std::vector<std::string> texts;
  for (const engine::DrawCommand& command : commands) {
    EXPECT_TRUE(engine::coverOf(command, {}).w == 0 ||
                std::holds_alternative<engine::DrawFill>(command));
    if (const auto* text = std::get_if<engine::DrawText>(&command)) texts.push_back(text->text);
    if (const auto* disc = std::get_if<engine::DrawDisc>(&command)) {
      discs += disc->color == graph().look.palette[2];
      EXPECT_LE(disc->centre.x, plot.x + plot.w + 0.5f);
    }
    const auto* line = std::get_if<engine::DrawLine>(&command);
    if (!line || line->color != graph().look.palette[0]) continue;
    dashed += line->dash > 0;
  }
  EXPECT_EQ(dashed, 2);  // the series and its sample in the legend
  EXPECT_EQ(discs, 3);   // two in the plot, one in the legend; the third point lies outside it
  for (const char* wanted : {"T (K)", "V (L)", "0", "400", "3.0", "0.5", "to 0 K", "trial"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), wanted), texts.end()) << wanted;
  EXPECT_EQ(std::find(texts.begin(), texts.end(), ""), texts.end());

  // The solid series leaves the plot at its right edge.
  auto solid = std::find_if(commands.begin(), commands.end(), [&](const auto& command) {
    const auto* line = std::get_if<engine::DrawLine>(&command);
    return line && line->color == graph().look.palette[1] && line->points.size() > 1;
  });
  ASSERT_NE(solid, commands.end());
  const auto& points = std::get<engine::DrawLine>(*solid).points;
  ASSERT_EQ(points.size(), 2u);
  EXPECT_NEAR(points.back().x, plot.x + plot.w, 1e-3);

  graph().setSeries({});
  std::vector<engine::DrawCommand> empty = drawn(box);
  engine::Damage damage = engine::damageBetween(commands, empty, {0, 0, 1000, 700});
  ASSERT_FALSE(damage.whole);
  auto damaged = [&](float x, float y) {
    return std::any_of(damage.rects.begin(), damage.rects.end(), [&](const engine::PixelRect& r) {
      return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
    });
  };
  auto point = frame.map({300, 2});
  EXPECT_TRUE(damaged(static_cast<float>(point->x), static_cast<float>(point->y)));
  EXPECT_FALSE(damaged(980, 690));
}

// A second scale stands along the far side, its ticks where its values fall on the axis (0 ºC at
// 273.15 K), labelled and titled in room of its own, clear of every other text.
TEST_F(GraphOnObject, DrawsASecondScaleAlongTheFarSide) {
  const engine::PixelBox box{0, 0, 900, 600};
  graph().setAxes({"T (K)", 0, 350, {}}, {"P (kPa)", 0, 300, {}});
  engine::PixelBox bare = engine::GraphFrame(graph(), box, 1).plot();
  graph().setAxes({"T (K)", 0, 350, platform::GraphScale{"T (ºC)", -273.15}},
                  {"P (kPa)", 0, 300, platform::GraphScale{"gauge (kPa)", -101.3}});
  graph().setSeries({{"V/T", platform::GraphStroke::Solid, 0, {{0, 0}, {350, 280}}}});
  engine::GraphFrame frame(graph(), box, 1);
  const engine::PixelBox& plot = frame.plot();
  EXPECT_GT(plot.y, bare.y + frame.font()) << "room above for the labels and the title";
  EXPECT_LT(plot.x + plot.w, bare.x + bare.w - frame.font()) << "room right for the labels";
  std::vector<engine::DrawCommand> commands = drawn(box);

  const engine::Ticks& celsius = *graph().xSecondary();
  const engine::Ticks& gauge = *graph().ySecondary();
  float tick = 0.35f * frame.font();
  std::vector<double> across = ticksOn(commands, true, plot.y, plot.y - tick, plot.y);
  ASSERT_EQ(static_cast<int>(across.size()), celsius.count());
  for (int i = 0; i < celsius.count(); ++i)
    EXPECT_NEAR(across[static_cast<std::size_t>(i)], frame.across(celsius.at(i) + 273.15), 1e-3);
  float right = plot.x + plot.w;
  std::vector<double> up = ticksOn(commands, false, right, right, right + tick);
  ASSERT_EQ(static_cast<int>(up.size()), gauge.count());
  for (int i = 0; i < gauge.count(); ++i)
    EXPECT_NEAR(up[static_cast<std::size_t>(i)], frame.up(gauge.at(i) + 101.3), 1e-3);

  // 0 ºC is labelled above 273.15 K, and both titles are drawn.
  bool zero = false;
  int titles = 0;
  for (const engine::DrawCommand& command : commands) {
    const auto* text = std::get_if<engine::DrawText>(&command);
    if (!text) continue;
    titles += text->text == "T (ºC)" || text->text == "gauge (kPa)";
    zero = zero || (text->text == "0" && text->y + text->height < plot.y &&
                    std::abs(text->x + text->width / 2 - frame.across(273.15)) < 1);
  }
  EXPECT_TRUE(zero);
  EXPECT_EQ(titles, 2);
  expectTextsApart(commands);
}

// Rows kept for the legend below the x title: the plot stays where it is with or without series,
// and the entries lie in columns below the title, inside the box, clear of every other text.
TEST_F(GraphOnObject, ALegendBelowKeepsItsRowsAndHidesNothing) {
  const engine::PixelBox box{0, 0, 600, 600};
  graph().setAxes({"V (ml)", 0, 40, {}}, {"P (kPa)", 0, 300, {}});
  engine::PixelBox inCorner = engine::GraphFrame(graph(), box, 1).plot();
  graph().look.legendRows = 2;
  engine::PixelBox kept = engine::GraphFrame(graph(), box, 1).plot();
  EXPECT_LT(kept.h, inCorner.h - 2 * graph().look.fontSize);
  graph().setSeries({{"P·V = 3000 kPa·ml", platform::GraphStroke::Solid, 0, {{10, 300}, {40, 75}}},
                     {"extrapolated", platform::GraphStroke::Dashed, 0, {{5, 600}, {10, 300}}},
                     {"other trials", platform::GraphStroke::Points, 1, {{20, 150}}},
                     {"trial 2", platform::GraphStroke::Points, 2, {{30, 100}}}});
  engine::GraphFrame frame(graph(), box, 1);
  EXPECT_EQ(frame.plot().y, kept.y);
  EXPECT_EQ(frame.plot().h, kept.h);
  std::vector<engine::DrawCommand> commands = drawn(box);
  float title = 0;
  std::map<std::string, const engine::DrawText*> legend;
  for (const engine::DrawCommand& command : commands)
    if (const auto* text = std::get_if<engine::DrawText>(&command)) {
      if (text->text == "V (ml)") title = text->y + text->height;
      legend[text->text] = text;
    }
  std::set<float> rows, columns;
  for (const char* name : {"P·V = 3000 kPa·ml", "extrapolated", "other trials", "trial 2"}) {
    ASSERT_TRUE(legend.count(name)) << name;
    const engine::DrawText& text = *legend[name];
    EXPECT_GT(text.y, title) << name;
    EXPECT_LE(text.y + text.height, box.y + box.h) << name;
    EXPECT_GE(text.x, box.x) << name;
    EXPECT_LE(text.x + text.width, box.x + box.w) << name;
    rows.insert(text.y);
    columns.insert(text.x);
  }
  EXPECT_EQ(rows.size(), 2u) << "two entries a row in a box of this width";
  EXPECT_EQ(columns.size(), 2u) << "the rows' entries in columns";
  expectTextsApart(commands);
}
