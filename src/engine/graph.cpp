/*
 * Turns a graph's axes and series into draw commands. setAxes chooses round ticks for both axes
 * and for any second scale, and those ticks fix where everything else falls. drawGraph builds a
 * GraphFrame, which sets margins aside and maps values to pixels, and passes it to GraphPainter,
 * which appends the commands from the background up to the legend. Series stay in doubles through
 * mapping and become floats once clipped to the plot. Axes have to be set before drawing, or the
 * default ticks from 0 to 1 apply.
 */
#include "engine/graph.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

namespace engine {
namespace {

// roundTicks treats mostSteps as a hard limit and fewestSteps as an aim, which it gives up when no
// step size meets both.
constexpr int mostSteps = 8;
constexpr int fewestSteps = 4;
// Far from the largest double, so that a span and a step stay finite.
constexpr double largest = 1e300;
// Ticks closer than this share of their values would print as the same number.
constexpr double finestShare = 1e-9;
// The least width a range may have, which keeps the logarithm in roundTicks away from zero.
constexpr double smallest = 1e-200;

// Figures in units of the font's size.
constexpr float digitWidth = 0.66f;  // about a digit's advance, for margins before measuring
constexpr float letters = 1.2f;      // a line of letters
constexpr float tickLength = 0.35f;
constexpr float labelGap = 0.3f;
constexpr float legendInset = 0.5f;
constexpr float legendPad = 0.45f;
constexpr float legendRow = 1.4f;
constexpr float legendSample = 1.8f;
constexpr float legendGap = 0.5f;      // from a sample to its name
constexpr float legendSpacing = 1.2f;  // from a name to the next sample, in rows below the plot

std::uint8_t faded(std::uint8_t alpha, float by) {
  // Clamped before the cast, so that a factor above 1 or below 0 cannot wrap around in the narrow
  // type.
  return static_cast<std::uint8_t>(std::clamp(std::lround(alpha * by), 0l, 255l));
}

// The format depends on the whole axis and not on the single value, so that its labels agree in
// their decimals. A step of 0.2 needs one decimal, 0.05 needs two, and 1 or more needs none. Large
// values and very small steps get three significant digits instead.
std::string label(const Ticks& ticks, int index) {
  double value = ticks.at(index);
  // from + index * step can miss zero by a rounding error, which would print as a negative zero or
  // a tiny exponent.
  if (std::abs(value) < ticks.step * 1e-6) value = 0;
  double magnitude = std::max(std::abs(ticks.from), std::abs(ticks.to));
  char text[48];
  if (magnitude >= 1e6 || ticks.step < 1e-4) {
    std::snprintf(text, sizeof text, "%.3g", value);
  } else {
    // The logarithm of 0.05 is about -1.3, which rounds up to two decimals. Taking off 1e-9 keeps
    // an exact power of ten such as 0.01 from gaining a third through rounding.
    int decimals =
        ticks.step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(ticks.step) - 1e-9));
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
  }
  return text;
}

// Counted in characters, because GraphFrame sets its margins without font metrics and multiplies
// this by digitWidth.
std::size_t widestLabel(const Ticks& ticks) {
  std::size_t widest = 1;
  for (int i = 0; i < ticks.count(); ++i) widest = std::max(widest, label(ticks, i).size());
  return widest;
}

// Every tick's label where they fit apart, else every second or fifth.
int labelEvery(float needed, float room) { return needed <= room ? 1 : needed <= 2 * room ? 2 : 5; }

// Whether the tick at `index` has its label when only every `every`th has: those at whole
// multiples of `every` steps from zero, so that a scale that passes through zero labels it.
bool labelled(const Ticks& ticks, int index, int every) {
  // The quotient is rounded because it is rarely whole in floating point. With a step of 5 and
  // every second label, 10 and 20 are labelled and 15 is not; -10 works too, as its remainder is
  // also 0.
  return std::llround(ticks.at(index) / ticks.step) % every == 0;
}

bool inside(const PixelBox& area, double x, double y, double by = 0) {
  return x >= area.x - by && x <= area.x + area.w + by && y >= area.y - by &&
         y <= area.y + area.h + by;
}

// The part of the segment from a to b inside the area, as the fractions of it where it enters
// and leaves; nothing where it misses it.
std::optional<std::pair<double, double>> clipSegment(ExactPoint a, ExactPoint b,
                                                     const PixelBox& area) {
  // Each edge yields the fraction of the segment at which it is crossed; the latest entry and the
  // earliest exit bound what is kept. For an area from 0 to 10 across and a segment from x = -5 to
  // 15, the left edge gives -5 / -20 = 0.25 and the right edge 15 / 20 = 0.75, so the middle half
  // remains.
  double dx = b.x - a.x, dy = b.y - a.y;
  double enter = 0, leave = 1;
  const std::array<std::pair<double, double>, 4> edges{{{-dx, a.x - area.x},
                                                        {dx, area.x + area.w - a.x},
                                                        {-dy, a.y - area.y},
                                                        {dy, area.y + area.h - a.y}}};
  for (auto [towards, room] : edges) {
    // A segment parallel to the edge is either wholly beyond it or not limited by it. This has to
    // come before the division, which would be by zero.
    if (towards == 0) {
      if (room < 0) return std::nullopt;
      continue;
    }
    double t = room / towards;
    if (towards < 0)
      enter = std::max(enter, t);
    else
      leave = std::min(leave, t);
  }
  // Equal fractions pass: the segment touches the area in a single point, which clipLine then
  // drops.
  if (enter > leave) return std::nullopt;
  return std::pair{enter, leave};
}

PixelPoint along(ExactPoint a, ExactPoint b, double t) {
  // Returns b itself, since a + (b - a) can differ from b by a rounding error.
  if (t == 1) return {static_cast<float>(b.x), static_cast<float>(b.y)};
  return {static_cast<float>(a.x + (b.x - a.x) * t), static_cast<float>(a.y + (b.y - a.y) * t)};
}

PixelRect snapped(const PixelBox& box) {
  // Rounds the edges and takes the size from them, so that boxes sharing an edge still meet. A box
  // at 0.4 that is 1.2 wide runs from 0 to 2, although its width alone would round to 1.
  int left = static_cast<int>(std::lround(box.x)), top = static_cast<int>(std::lround(box.y));
  return {left, top, static_cast<int>(std::lround(box.x + box.w)) - left,
          static_cast<int>(std::lround(box.y + box.h)) - top};
}

// Lives for one draw call and holds references, so the graph, frame, metrics and command list must
// outlast it. Distances are multiples of the exact font_, while texts are measured and drawn at
// pixels_, because FontMetrics takes whole sizes.
class GraphPainter {
 public:
  GraphPainter(const GraphPart& graph, const GraphFrame& frame, float scale, float alpha,
               FontMetrics& metrics, CommandList& out)
      : graph_(graph),
        look_(graph.look),
        frame_(frame),
        scale_(scale),
        alpha_(alpha),
        metrics_(metrics),
        out_(out),
        font_(frame.font()),
        pixels_(static_cast<int>(std::lround(frame.font()))) {}

  void draw(const PixelBox& box) {
    const PixelBox& plot = frame_.plot();
    // The calls from here on go from back to front: each step's commands are added after those
    // they should cover.
    if (look_.background.a > 0) fill(plot, look_.background);
    grid();
    axes();
    series();
    labels(box);
    legend(box);
  }

 private:
  void grid() {
    const PixelBox& plot = frame_.plot();
    float width = std::max(1.0f, 1.5f * scale_);
    const Ticks& x = graph_.xTicks();
    const Ticks& y = graph_.yTicks();
    // Starts at 1 because the axis line already runs along tick 0.
    for (int i = 1; i < x.count(); ++i) {
      float at = plot.x + plot.w * static_cast<float>(i) / static_cast<float>(x.count() - 1);
      line({{at, plot.y}, {at, plot.y + plot.h}}, width, look_.grid);
    }
    for (int i = 1; i < y.count(); ++i) {
      // Pixels count downwards while values grow upwards, hence the fraction is taken from 1.
      float at = plot.y + plot.h * (1 - static_cast<float>(i) / static_cast<float>(y.count() - 1));
      line({{plot.x, at}, {plot.x + plot.w, at}}, width, look_.grid);
    }
  }

  void axes() {
    const PixelBox& plot = frame_.plot();
    float width = std::max(1.5f, 2.5f * scale_);
    float bottom = plot.y + plot.h;
    // One line through three points, so that both axes share their corner.
    line({{plot.x, plot.y}, {plot.x, bottom}, {plot.x + plot.w, bottom}}, width, look_.axis);
    float tick = tickLength * font_;
    const Ticks& x = graph_.xTicks();
    const Ticks& y = graph_.yTicks();
    for (int i = 0; i < x.count(); ++i) {
      float at = plot.x + plot.w * static_cast<float>(i) / static_cast<float>(x.count() - 1);
      line({{at, bottom}, {at, bottom + tick}}, width, look_.axis);
    }
    for (int i = 0; i < y.count(); ++i) {
      float at = plot.y + plot.h * (1 - static_cast<float>(i) / static_cast<float>(y.count() - 1));
      line({{plot.x - tick, at}, {plot.x, at}}, width, look_.axis);
    }
    farAxes(width, tick);
  }

  // A second scale's axis along the plot's top or right edge, its ticks pointing away from it.
  void farAxes(float width, float tick) {
    const PixelBox& plot = frame_.plot();
    float right = plot.x + plot.w;
    if (const auto& x = graph_.xSecondary()) {
      line({{plot.x, plot.y}, {right, plot.y}}, width, look_.axis);
      for (int i = 0; i < x->count(); ++i) {
        // The tick is in the second scale's units; taking the offset off turns it back into the
        // axis' own, which across expects.
        auto at = static_cast<float>(frame_.across(x->at(i) - graph_.x.secondary->offset));
        line({{at, plot.y - tick}, {at, plot.y}}, width, look_.axis);
      }
    }
    if (const auto& y = graph_.ySecondary()) {
      line({{right, plot.y}, {right, plot.y + plot.h}}, width, look_.axis);
      for (int i = 0; i < y->count(); ++i) {
        auto at = static_cast<float>(frame_.up(y->at(i) - graph_.y.secondary->offset));
        line({{right, at}, {right + tick, at}}, width, look_.axis);
      }
    }
  }

  // Lines and points take separate passes, so that points lie over the lines whatever the order of
  // the series.
  void series() {
    float thickness = std::max(1.0f, look_.thickness * scale_);
    for (const platform::GraphSeries& each : graph_.shown) {
      if (each.stroke == platform::GraphStroke::Points) continue;
      for (std::vector<PixelPoint>& run : clipLine(mapped(each), frame_.plot())) {
        DrawLine* drawn = line(std::move(run), thickness, graph_.colourOf(each));
        // line gives null when it added nothing, as for a colour faded out completely.
        if (drawn && each.stroke == platform::GraphStroke::Dashed) dashes(*drawn);
      }
    }
    for (const platform::GraphSeries& each : graph_.shown) {
      if (each.stroke != platform::GraphStroke::Points) continue;
      // Half a pixel of slack keeps a point on the plot's edge that rounding has put just outside
      // it.
      for (const ExactPoint& at : mapped(each))
        if (inside(frame_.plot(), at.x, at.y, 0.5))
          point({static_cast<float>(at.x), static_cast<float>(at.y)}, graph_.colourOf(each));
    }
  }

  void labels(const PixelBox& box) {
    // A font below half a pixel rounds to a size of 0, at which there is nothing to measure or
    // write.
    if (pixels_ < 1) return;
    const PixelBox& plot = frame_.plot();
    float height = metrics_.height(Font::Sans, pixels_);
    float gap = (tickLength + labelGap) * font_;
    const Ticks& x = graph_.xTicks();
    const Ticks& y = graph_.yTicks();
    // Every tick's label where they fit apart, else every second or fifth.
    float widest = 0;
    for (int i = 0; i < x.count(); ++i)
      widest = std::max(widest, metrics_.width(Font::Sans, pixels_, label(x, i)));
    // Compares the widest label and its gap with the pixels between two ticks. With 30 pixels
    // between ticks, a need of 50 gives every second label and a need of 70 every fifth.
    int every = labelEvery(widest + labelGap * font_, plot.w / static_cast<float>(x.count() - 1));
    for (int i = 0; i < x.count(); i += every) {
      float at = plot.x + plot.w * static_cast<float>(i) / static_cast<float>(x.count() - 1);
      text(label(x, i), at, plot.y + plot.h + gap, 0.5f);
    }
    float needed = height + labelGap * font_;
    int everyUp = labelEvery(needed, plot.h / static_cast<float>(y.count() - 1));
    for (int i = 0; i < y.count(); i += everyUp) {
      float at = plot.y + plot.h * (1 - static_cast<float>(i) / static_cast<float>(y.count() - 1));
      text(label(y, i), plot.x - gap, at - height / 2, 1);
    }
    // One line of labels and a gap further down than the tick labels. GraphFrame's bottom margin
    // sets aside the same sequence, so change both together.
    text(graph_.x.title, plot.x + plot.w / 2, plot.y + plot.h + gap + height + labelGap * font_,
         0.5f);
    text(graph_.y.title, box.x, box.y, 0);
    farLabels(box, height, gap);
  }

  // A second scale's labels beyond its ticks, and its title: above the top's labels, centred as
  // the x title is below, or in the box's top right corner, as the y title is in the left.
  void farLabels(const PixelBox& box, float height, float gap) {
    const PixelBox& plot = frame_.plot();
    if (const auto& x = graph_.xSecondary()) {
      double offset = graph_.x.secondary->offset;
      float widest = 0;
      for (int i = 0; i < x->count(); ++i)
        widest = std::max(widest, metrics_.width(Font::Sans, pixels_, label(*x, i)));
      // The pixels between two ticks of the second scale. The offset cancels out in a difference,
      // so it is not taken off here.
      auto room = static_cast<float>(frame_.across(x->step) - frame_.across(0));
      int every = labelEvery(widest + labelGap * font_, room);
      float top = plot.y - gap - height;
      for (int i = 0; i < x->count(); ++i)
        if (labelled(*x, i, every))
          text(label(*x, i), static_cast<float>(frame_.across(x->at(i) - offset)), top, 0.5f);
      text(graph_.x.secondary->title, plot.x + plot.w / 2, top - labelGap * font_ - height, 0.5f);
    }
    if (const auto& y = graph_.ySecondary()) {
      double offset = graph_.y.secondary->offset;
      // up falls as its value grows, so zero comes first to make the distance positive.
      auto rise = static_cast<float>(frame_.up(0) - frame_.up(y->step));
      int every = labelEvery(height + labelGap * font_, rise);
      for (int i = 0; i < y->count(); ++i)
        if (labelled(*y, i, every))
          text(label(*y, i), plot.x + plot.w + gap,
               static_cast<float>(frame_.up(y->at(i) - offset)) - height / 2, 0);
      text(graph_.y.secondary->title, box.x + box.w, box.y, 1);
    }
  }

  void legend(const PixelBox& box) {
    std::vector<const platform::GraphSeries*> named;
    for (const platform::GraphSeries& each : graph_.shown)
      if (!each.legend.empty()) named.push_back(&each);
    // Past this line there is at least one entry, which the column count and the largest width
    // below depend on.
    if (named.empty() || pixels_ < 1) return;
    if (look_.legendRows > 0)
      legendBelow(named, box);
    else
      legendInCorner(named);
  }

  void legendInCorner(const std::vector<const platform::GraphSeries*>& named) {
    float widest = 0;
    for (const platform::GraphSeries* each : named)
      widest = std::max(widest, metrics_.width(Font::Sans, pixels_, each->legend));
    float width = (2 * legendPad + legendSample + legendGap) * font_ + widest;
    // Rows are legendRow apart, but the last one takes up just the height of its letters, so the
    // difference comes off once. Three rows at a font of 20 need 0.7 * 20 + 1.4 * 20 * 3 = 98
    // pixels.
    float height = (2 * legendPad - (legendRow - letters)) * font_ +
                   legendRow * font_ * static_cast<float>(named.size());
    PixelBox at = corner(width, height);
    if (look_.background.a > 0) {
      fill(at, look_.background);
      float right = at.x + at.w, bottom = at.y + at.h;
      line({{at.x, at.y}, {right, at.y}, {right, bottom}, {at.x, bottom}, {at.x, at.y}},
           std::max(1.0f, scale_), look_.grid);
    }
    for (std::size_t row = 0; row < named.size(); ++row) {
      float top = at.y + legendPad * font_ + legendRow * font_ * static_cast<float>(row);
      legendEntry(*named[row], at.x + legendPad * font_, top + letters * font_ / 2);
    }
  }

  // The entries below the x title in columns, as many as the box's width holds, the whole
  // centred under the plot.
  void legendBelow(const std::vector<const platform::GraphSeries*>& named, const PixelBox& box) {
    std::vector<float> widths;
    for (const platform::GraphSeries* each : named)
      widths.push_back((legendSample + legendGap) * font_ +
                       metrics_.width(Font::Sans, pixels_, each->legend));
    std::vector<float> columns = legendColumns(widths, box.w);
    float total = legendSpacing * font_ * static_cast<float>(columns.size() - 1);
    for (float width : columns) total += width;
    const PixelBox& plot = frame_.plot();
    // Inside the box where it fits; from the box's left where it does not.
    float left = std::max(box.x, std::min(plot.x + (plot.w - total) / 2, box.x + box.w - total));
    float height = metrics_.height(Font::Sans, pixels_);
    // Past the ticks, the tick labels and the x title, with a gap after each. This has to agree
    // with where labels puts the title and with the margin that GraphFrame keeps.
    float top = plot.y + plot.h + (tickLength + 3 * labelGap) * font_ + 2 * height;
    for (std::size_t k = 0; k < named.size(); ++k) {
      // Entries run from left to right and then down, the same assignment by remainder with which
      // legendColumns measured the widths.
      std::size_t column = k % columns.size(), row = k / columns.size();
      float x = left;
      for (std::size_t before = 0; before < column; ++before)
        x += columns[before] + legendSpacing * font_;
      legendEntry(*named[k], x, top + (static_cast<float>(row) * legendRow + letters / 2) * font_);
    }
  }

  // The widths of the most columns, filled row by row, that fit side by side in `room`; one
  // column when none do.
  std::vector<float> legendColumns(const std::vector<float>& widths, float room) const {
    // Starts with everything in one row and drops a column at a time, so the first count that fits
    // is the largest. For widths 100, 60 and 80 with a spacing of 24 and room for 250, three
    // columns need 288; two need 100 + 60 + 24 = 184 and are taken, with the third entry under the
    // first.
    for (std::size_t count = widths.size(); count > 1; --count) {
      std::vector<float> columns(count, 0);
      for (std::size_t k = 0; k < widths.size(); ++k)
        columns[k % count] = std::max(columns[k % count], widths[k]);
      float total = legendSpacing * font_ * static_cast<float>(count - 1);
      for (float width : columns) total += width;
      if (total <= room) return columns;
    }
    // A single column is returned even if it is wider than the room. The list must not be empty,
    // as the result of max_element is read directly.
    return {*std::max_element(widths.begin(), widths.end())};
  }

  // A series' sample from `left`, its name after it, both about the height `middle`.
  void legendEntry(const platform::GraphSeries& each, float left, float middle) {
    float right = left + legendSample * font_;
    Color colour = graph_.colourOf(each);
    if (each.stroke == platform::GraphStroke::Points) {
      point({(left + right) / 2, middle}, colour);
    } else {
      float thickness = std::max(1.0f, look_.thickness * scale_);
      DrawLine* sample = line({{left, middle}, {right, middle}}, thickness, colour);
      if (sample && each.stroke == platform::GraphStroke::Dashed) dashes(*sample);
    }
    text(each.legend, right + legendGap * font_, middle - metrics_.height(Font::Sans, pixels_) / 2,
         0);
  }

  // Of the plot's four corners, the one where the legend hides the least of the series.
  PixelBox corner(float width, float height) const {
    const PixelBox& plot = frame_.plot();
    float inset = legendInset * font_;
    float left = plot.x + inset, right = plot.x + plot.w - inset - width;
    float top = plot.y + inset, bottom = plot.y + plot.h - inset - height;
    const std::array<PixelBox, 4> corners{{{right, top, width, height},
                                           {left, top, width, height},
                                           {right, bottom, width, height},
                                           {left, bottom, width, height}}};
    // A segment can cross a corner while both its ends lie elsewhere, so lines are judged by 17
    // evenly spaced places on each segment. Series drawn as points, and those with fewer than two,
    // count just the points they have.
    std::vector<ExactPoint> samples;
    for (const platform::GraphSeries& each : graph_.shown) {
      std::vector<ExactPoint> points = mapped(each);
      if (each.stroke == platform::GraphStroke::Points || points.size() < 2) {
        samples.insert(samples.end(), points.begin(), points.end());
        continue;
      }
      for (std::size_t i = 1; i < points.size(); ++i)
        for (int step = 0; step <= 16; ++step) {
          double t = step / 16.0;
          samples.push_back({points[i - 1].x + (points[i].x - points[i - 1].x) * t,
                             points[i - 1].y + (points[i].y - points[i - 1].y) * t});
        }
    }
    // fewest starts above any possible count, so the first corner is accepted at once. The strict
    // comparison leaves a tie with the earlier corner, which puts the legend of a graph without
    // points at the top right.
    std::size_t best = 0, fewest = samples.size() + 1;
    for (std::size_t c = 0; c < corners.size(); ++c) {
      auto hidden = static_cast<std::size_t>(
          std::count_if(samples.begin(), samples.end(), [&](const ExactPoint& p) {
            return inside(corners[c], p.x, p.y, look_.pointRadius * scale_);
          }));
      if (hidden < fewest) {
        fewest = hidden;
        best = c;
      }
    }
    return corners[best];
  }

  std::vector<ExactPoint> mapped(const platform::GraphSeries& each) const {
    std::vector<ExactPoint> points;
    points.reserve(each.points.size());
    // Points that have no place in pixels are left out, so a line runs straight from the one
    // before to the one after.
    for (const platform::GraphPoint& p : each.points)
      if (auto at = frame_.map(p)) points.push_back(*at);
    return points;
  }

  void dashes(DrawLine& drawn) const {
    // Dashes grow with the line: one 4 pixels thick gets dashes of 14 and gaps of 10.
    drawn.dash = 3.5f * drawn.thickness;
    drawn.gap = 2.5f * drawn.thickness;
  }

  void point(PixelPoint centre, Color colour) {
    float radius = look_.pointRadius * scale_;
    float ring = std::max(1.0f, 2 * scale_);
    // The larger disc goes first, so that its rim remains visible as a ring around the second.
    disc(centre, radius + ring, look_.axis);
    disc(centre, radius, colour);
  }

  void disc(PixelPoint centre, float radius, Color colour) {
    colour.a = faded(colour.a, alpha_);
    if (colour.a == 0 || radius <= 0) return;
    DrawDisc& drawn = out_.add<DrawDisc>();
    drawn.centre = centre;
    drawn.radius = radius;
    drawn.color = colour;
  }

  // Hands back the command it added so that the caller can turn it into a dashed one; callers do
  // so before adding another.
  DrawLine* line(std::vector<PixelPoint> points, float thickness, Color colour) {
    colour.a = faded(colour.a, alpha_);
    if (colour.a == 0 || points.size() < 2) return nullptr;
    DrawLine& drawn = out_.add<DrawLine>();
    drawn.points.assign(points.begin(), points.end());
    drawn.thickness = thickness;
    drawn.color = colour;
    return &drawn;
  }

  void fill(const PixelBox& area, Color colour) {
    colour.a = faded(colour.a, alpha_);
    // Tested after snapping, since an area thinner than a pixel can round to no width or height.
    PixelRect to = snapped(area);
    if (colour.a == 0 || to.w <= 0 || to.h <= 0) return;
    DrawFill& drawn = out_.add<DrawFill>();
    drawn.to = to;
    drawn.color = colour;
  }

  // `anchor` places the text's left (0), centre (0.5) or right (1) at x.
  void text(const std::string& value, float x, float y, float anchor) {
    Color colour = look_.text;
    colour.a = faded(colour.a, alpha_);
    if (value.empty() || colour.a == 0) return;
    DrawText& drawn = out_.add<DrawText>();
    drawn.font = Font::Sans;
    drawn.pixels = pixels_;
    drawn.text = value;
    drawn.width = metrics_.width(Font::Sans, pixels_, value);
    drawn.height = metrics_.height(Font::Sans, pixels_);
    // Rounded to whole pixels after anchoring: a text 30.4 wide with its right end at 100 starts
    // at 70.
    drawn.x = std::round(x - anchor * drawn.width);
    drawn.y = std::round(y);
    drawn.color = colour;
  }

  const GraphPart& graph_;
  const GraphLook& look_;
  const GraphFrame& frame_;
  float scale_, alpha_;
  FontMetrics& metrics_;
  CommandList& out_;
  float font_;
  int pixels_;
};

}  // namespace

// Rounded because the quotient can fall just short of a whole number. From 0 to 1 by 0.2 there are
// 5 steps and so 6 ticks.
int Ticks::count() const { return static_cast<int>(std::lround((to - from) / step)) + 1; }

// Tries steps from fine to coarse, moves both ends outwards to whole multiples of each, and takes
// the first that leaves 4 to 8 steps. For 0 to 17, a step of 1 gives 17 steps and 2 gives 9, both
// too many; 5 gives 0 to 20 in 4 steps and is chosen.
Ticks roundTicks(double low, double high) {
  // Ends that are not finite are replaced first, because a NaN would pass through the clamp and
  // the comparisons below unchanged.
  bool lowKnown = std::isfinite(low), highKnown = std::isfinite(high);
  if (!lowKnown && !highKnown) {
    low = 0;
    high = 1;
  } else if (!lowKnown) {
    low = high;
  } else if (!highKnown) {
    high = low;
  }
  low = std::clamp(low, -largest, largest);
  high = std::clamp(high, -largest, largest);
  if (low > high) std::swap(low, high);
  // The least width grows with the values, as a fixed one would vanish in the rounding of large
  // numbers.
  double least = std::max(std::max(std::abs(low), std::abs(high)) * finestShare, smallest);
  if (high - low < least) {
    double middle = low / 2 + high / 2;
    // A range of 50 to 50 becomes 45 to 55. Around zero a tenth of the value would be no width at
    // all, so it becomes -1 to 1.
    double half = std::abs(middle) < smallest ? 1 : std::max(std::abs(middle) / 10, least);
    low = middle - half;
    high = middle + half;
  }
  // The power of ten at or below an eighth of the width. The loop starts one power lower, in case
  // the logarithm rounds across a whole number, and ends one higher, where coarser steps continue
  // after 5.
  double exponent = std::floor(std::log10((high - low) / mostSteps));
  Ticks chosen, fallback;
  bool found = false, fits = false;
  for (double power = exponent - 1; power <= exponent + 1 && !found; ++power) {
    for (double mantissa : {1.0, 2.0, 5.0}) {
      double step = mantissa * std::pow(10.0, power);
      // A hair of slack, so that an end on a tick stays on it whatever the division rounds to.
      Ticks ticks{std::floor(low / step + 1e-9) * step, std::ceil(high / step - 1e-9) * step, step};
      int steps = ticks.count() - 1;
      if (steps > mostSteps) continue;
      // Remembers the finest step within the limit, for the case that none also reaches
      // fewestSteps.
      if (!fits) {
        fallback = ticks;
        fits = true;
      }
      if (steps >= fewestSteps) {
        chosen = ticks;
        found = true;
        break;
      }
    }
  }
  return found ? chosen : fallback;
}

// Borrows the step from roundTicks but rounds the ends inwards, where roundTicks goes outwards. An
// axis from 0 to 10 with an offset of 3 covers 3 to 13; the step is 2, and the ticks run from 4 to
// 12.
Ticks secondaryTicks(const Ticks& primary, double offset) {
  double low = primary.from + offset, high = primary.to + offset;
  double step = roundTicks(low, high).step;
  // A hair of slack, so that a tick on an end of the axis stays on it.
  return {std::ceil(low / step - 1e-9) * step, std::floor(high / step + 1e-9) * step, step};
}

void GraphPart::setAxes(platform::GraphAxis across, platform::GraphAxis up) {
  x = std::move(across);
  y = std::move(up);
  // Ticks are worked out from x and y at this moment, so writing to those public fields directly
  // leaves them as they were. The painter also reads an axis' secondary wherever its second ticks
  // exist, so the two must change together.
  xTicks_ = roundTicks(x.from, x.to);
  yTicks_ = roundTicks(y.from, y.to);
  auto scale = [](const platform::GraphAxis& axis, const Ticks& ticks) -> std::optional<Ticks> {
    if (!axis.secondary || !std::isfinite(axis.secondary->offset)) return std::nullopt;
    return secondaryTicks(ticks, axis.secondary->offset);
  };
  xSecondary_ = scale(x, xTicks_);
  ySecondary_ = scale(y, yTicks_);
}

Color GraphPart::colourOf(const platform::GraphSeries& series) const {
  if (look.palette.empty()) return look.axis;
  auto size = static_cast<long>(look.palette.size());
  // The remainder of a negative number is negative in C++, so the size is added and the remainder
  // taken again. With four colours, -1 gives 3 and 5 gives 1.
  long index = ((series.colour % size) + size) % size;
  return look.palette[static_cast<std::size_t>(index)];
}

// Margins are estimated from character counts and the font's size alone, so the plot's place does
// not depend on a backend's fonts.
GraphFrame::GraphFrame(const GraphPart& graph, PixelBox box, float scale)
    : font_(graph.look.fontSize * scale), x_(graph.xTicks()), y_(graph.yTicks()) {
  float f = font_;
  float beside = (tickLength + labelGap) * f;
  float left = static_cast<float>(widestLabel(y_)) * digitWidth * f + beside;
  // The last x label is centred on the plot's right edge, so half of it hangs over. A second y
  // scale has its labels wholly on that side and needs their full width.
  float right = std::max(0.8f, static_cast<float>(widestLabel(x_)) * digitWidth / 2) * f;
  if (const auto& far = graph.ySecondary())
    right = std::max(right, static_cast<float>(widestLabel(*far)) * digitWidth * f + beside);
  // Tick, gap, labels, gap and title make 3.35 font sizes, or 73.7 pixels at a font of 22. The top
  // margin copies this value, so that has to happen before the legend's rows are added.
  float bottom = (tickLength + labelGap + letters + labelGap + letters) * f;
  // Above the plot, a second x scale mirrors what is below it; else the y title's line.
  float top = graph.xSecondary() ? bottom : (letters + 0.7f) * f;
  // The legend's rows, kept whether or not there are series to fill them, so that the plot
  // stays where it is as they come and go.
  if (int rows = graph.look.legendRows; rows > 0)
    bottom += (labelGap + legendRow * static_cast<float>(rows)) * f;
  // A box smaller than its margins gets a plot of no size, which drawGraph then leaves undrawn.
  plot_ = {box.x + left, box.y + top, std::max(0.0f, box.w - left - right),
           std::max(0.0f, box.h - top - bottom)};
}

double GraphFrame::across(double x) const {
  // The axis' from falls on the left edge and its to on the right. Values beyond them carry on in
  // proportion, so a line to a point outside keeps its slope.
  return plot_.x + (x - x_.from) / (x_.to - x_.from) * plot_.w;
}

double GraphFrame::up(double y) const {
  return plot_.y + (1 - (y - y_.from) / (y_.to - y_.from)) * plot_.h;
}

std::optional<ExactPoint> GraphFrame::map(platform::GraphPoint point) const {
  if (!std::isfinite(point.x) || !std::isfinite(point.y)) return std::nullopt;
  ExactPoint at{across(point.x), up(point.y)};
  // A finite value near the limit of a double can still overflow on its way to pixels.
  if (!std::isfinite(at.x) || !std::isfinite(at.y)) return std::nullopt;
  return at;
}

// Cuts each segment on its own and joins the pieces into a run for as long as the line stays
// inside. Leaving the area ends the run and coming back starts another, so no line is drawn along
// the edge between them. Fewer than two points give no runs.
std::vector<std::vector<PixelPoint>> clipLine(const std::vector<ExactPoint>& points,
                                              const PixelBox& area) {
  std::vector<std::vector<PixelPoint>> runs;
  std::vector<PixelPoint> run;
  auto close = [&] {
    // A lone point makes no line and is dropped. The clear also puts the vector back into a known
    // state after it has been moved from.
    if (run.size() >= 2) runs.push_back(std::move(run));
    run.clear();
  };
  for (std::size_t i = 1; i < points.size(); ++i) {
    ExactPoint a = points[i - 1], b = points[i];
    auto kept = clipSegment(a, b, area);
    if (!kept) {
      close();
      continue;
    }
    // A fraction above 0 means that this segment begins outside, so it cannot continue the run.
    // Otherwise its start is already the run's last point and is not added twice.
    if (kept->first > 0 || run.empty()) {
      close();
      run.push_back(along(a, b, kept->first));
    }
    PixelPoint end = along(a, b, kept->second);
    // A point on the edge leaves by a sliver that no pixel shows.
    if (std::abs(end.x - run.back().x) + std::abs(end.y - run.back().y) > 1e-3f) run.push_back(end);
    // Cut before its end, so the line has left the area here.
    if (kept->second < 1) close();
  }
  close();
  return runs;
}

void drawGraph(const GraphPart& graph, const PixelBox& box, float scale, float alpha,
               FontMetrics& metrics, CommandList& out) {
  if (box.w <= 0 || box.h <= 0 || alpha <= 0) return;
  GraphFrame frame(graph, box, scale);
  // Checked before painting, as a box can have a size of its own and still be used up by the
  // margins.
  if (frame.plot().w <= 0 || frame.plot().h <= 0) return;
  GraphPainter(graph, frame, scale, alpha, metrics, out).draw(box);
}

}  // namespace engine
