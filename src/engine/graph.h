#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/draw_commands.h"
#include "engine/parts.h"
#include "engine/typesetter.h"

namespace engine {

// Round tick values along an axis: from, from + step, … to, where from and to are whole
// multiples of a step of 1, 2 or 5 times a power of ten.
struct Ticks {
  double from = 0, to = 1, step = 0.2;
  int count() const;  // the tick values, both ends included
  double at(int index) const { return from + index * step; }
};

// The round ticks around [low, high], 4 to 8 steps apart where the range allows (never more
// than 8). The ends may come in either order; an end that is not finite takes the other's
// place, and a range of one value is widened around it.
Ticks roundTicks(double low, double high);

// The round ticks of an axis' second scale: values in its units (the axis' plus `offset`) chosen
// as roundTicks chooses them, but only those within the axis' ticks, as beyond them there is no
// plot to stand beside.
Ticks secondaryTicks(const Ticks& primary, double offset);

// How a scene wants its graph to look; sizes in logical pixels.
struct GraphLook {
  std::vector<Color> palette{{0x1E, 0x26, 0x33, 255},
                             {0xE4, 0x57, 0x2E, 255},
                             {0x4E, 0xA5, 0xD9, 255},
                             {0xF2, 0x9E, 0x4C, 255}};
  Color background{255, 255, 255, 255};  // behind the plot and the legend; alpha 0 for none
  Color axis{0x1E, 0x26, 0x33, 255};
  Color grid{0xD5, 0xD0, 0xC4, 255};
  Color text{0x1E, 0x26, 0x33, 255};
  float thickness = 4;    // of the series' lines
  float pointRadius = 9;  // of their points
  float fontSize = 22;    // of tick labels, titles and legend
  // 0: the legend in the plot's emptiest corner; more: that many rows kept for it below the x
  // title, so that it hides nothing of the plot.
  int legendRows = 0;
};

class GraphPart : public PartOf<platform::Graph> {
 public:
  using PartOf::PartOf;
  void setAxes(platform::GraphAxis x, platform::GraphAxis y) override;
  void setSeries(std::vector<platform::GraphSeries> series) override { shown = std::move(series); }

  const Ticks& xTicks() const { return xTicks_; }
  const Ticks& yTicks() const { return yTicks_; }
  // The ticks of an axis' second scale, where it has one with a finite offset.
  const std::optional<Ticks>& xSecondary() const { return xSecondary_; }
  const std::optional<Ticks>& ySecondary() const { return ySecondary_; }
  // A series' colour; an index past the palette wraps around it.
  Color colourOf(const platform::GraphSeries& series) const;

  platform::GraphAxis x, y;
  std::vector<platform::GraphSeries> shown;
  GraphLook look;

 private:
  Ticks xTicks_, yTicks_;
  std::optional<Ticks> xSecondary_, ySecondary_;
};

// A point in pixels kept in doubles: one far outside the plot keeps its place until it is clipped.
struct ExactPoint {
  double x = 0, y = 0;
};

// Where a graph falls in the box it is drawn in: the plot area inside margins for the tick
// labels and the axis titles (which grow with the font), and those of a second scale on the far
// side, and data mapped onto it.
class GraphFrame {
 public:
  // `scale`: pixels per logical pixel.
  GraphFrame(const GraphPart& graph, PixelBox box, float scale);

  const PixelBox& plot() const { return plot_; }
  float font() const { return font_; }  // the font's size in pixels
  // The point in pixels; the plot's edges are the ticks' ends. Any finite point maps, however
  // far outside; one that is not finite gives nothing.
  std::optional<ExactPoint> map(platform::GraphPoint point) const;
  // Where a value of the x or of the y axis falls across or up the plot, in pixels.
  double across(double x) const;
  double up(double y) const;

 private:
  PixelBox plot_;
  float font_ = 0;
  Ticks x_, y_;
};

// The pieces of a line through `points` that lie in `area`, each cut where it leaves it.
std::vector<std::vector<PixelPoint>> clipLine(const std::vector<ExactPoint>& points,
                                              const PixelBox& area);

// Adds a graph's commands to `out`: background, grid, axes with ticks, tick labels and titles
// (and a second scale's on the far side), the series (lines clipped to the plot, points inside
// it) and a legend in the plot's emptiest corner. `alpha` fades the whole.
void drawGraph(const GraphPart& graph, const PixelBox& box, float scale, float alpha,
               FontMetrics& metrics, CommandList& out);

}  // namespace engine
