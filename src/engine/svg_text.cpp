/*
 * Writes SVG as text: resizedSvg rewrites the root tag of an existing drawing, and the other
 * functions compose small drawings. In those the view box equals the size asked for, so one unit
 * is one pixel and outlines can be given in pixels. Shapes written later cover earlier ones, so
 * the order inside a string matters.
 */
#include "engine/svg_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/svg_tags.h"

namespace engine {
namespace {

std::string hex(Color color) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", color.r, color.g, color.b);
  return text;
}

// Rounds to hundredths, then prints six decimals: 0.333 becomes "0.330000".
std::string number(float value) { return std::to_string(std::round(value * 100) / 100); }

}  // namespace

std::string resizedSvg(const std::string& svg, int width, int height) {
  std::size_t open = svg.find("<svg");
  if (open == std::string::npos) return svg;
  std::size_t close = svg.find('>', open);
  if (close == std::string::npos) return svg;
  std::string_view tag = std::string_view(svg).substr(open + 4, close - open - 4);
  // The root's own size and aspect give way to the size asked for; a size that is no number
  // ("auto") stays, as the decoder reads it.
  std::string natural[2] = {"0", "0"};
  bool viewBox = false;
  std::string kept;
  std::size_t copied = 0;
  for (const SvgAttribute& attribute : svgAttributes(tag)) {
    bool size = attribute.name == "width" || attribute.name == "height";
    std::string_view number = leadingNumber(attribute.value, true);
    viewBox = viewBox || attribute.name == "viewBox";
    // Keeps the drawing's own size before it is cut out, as a missing view box is made from it.
    if (size && !number.empty()) natural[attribute.name == "width" ? 0 : 1] = number;
    if ((size && !number.empty()) || attribute.name == "preserveAspectRatio") {
      // The space before the attribute goes with it.
      std::size_t from = attribute.from;
      while (from > copied && isSvgSpace(tag[from - 1])) --from;
      // Copies what lies between the last removed attribute and this one: of width="10" id="a"
      // height="20" only id="a" is kept, and the view box added is "0 0 10 20".
      kept += tag.substr(copied, from - copied);
      copied = attribute.to;
    }
  }
  kept += tag.substr(copied);
  // Without a view box the drawing's own size would not stretch: give it one.
  if (!viewBox) kept += " viewBox=\"0 0 " + natural[0] + " " + natural[1] + "\"";
  // The value none lets the two axes scale independently; an old preserveAspectRatio had to go
  // because XML forbids the same attribute twice in a tag.
  return svg.substr(0, open) + "<svg width=\"" + std::to_string(width) + "\" height=\"" +
         std::to_string(height) + "\" preserveAspectRatio=\"none\"" + kept + svg.substr(close);
}

std::string roundedBox(int width, int height, Color fill, float outline) {
  float w = static_cast<float>(width), h = static_cast<float>(height);
  float radius = std::min(w, h) * plainButtonRounding;
  // A stroke lies half on either side of its edge, so this inset keeps it inside the picture: at
  // 200 × 80 with outline 4 the rect is 196 × 76 at 2,2.
  float inset = outline / 2;
  // The second rect is the highlight: at 200 × 80 the radius is 20, so it starts at x 12 and is
  // 176 wide, leaving 12 on the right too.
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + number(w) + " " + number(h) +
         "\"><rect x=\"" + number(inset) + "\" y=\"" + number(inset) + "\" width=\"" +
         number(w - outline) + "\" height=\"" + number(h - outline) + "\" rx=\"" + number(radius) +
         "\" fill=\"" + hex(fill) + "\" stroke=\"#1E2633\" stroke-width=\"" + number(outline) +
         "\"/><rect x=\"" + number(radius * 0.6f) + "\" y=\"" + number(outline * 2) +
         "\" width=\"" + number(w - radius * 1.2f) + "\" height=\"" + number(h * 0.16f) +
         "\" rx=\"" + number(h * 0.08f) + "\" fill=\"#FFFFFF\" fill-opacity=\"0.28\"/></svg>";
}

std::string focusRing(int width, int height, float radius, float thickness) {
  float w = static_cast<float>(width), h = static_cast<float>(height);
  // Left open at the stroke width so that one rect serves both strokes: with thickness 6 the white
  // one, 2 wide, leaves 2 of black on either side.
  std::string box = "<rect x=\"" + number(thickness / 2) + "\" y=\"" + number(thickness / 2) +
                    "\" width=\"" + number(w - thickness) + "\" height=\"" + number(h - thickness) +
                    "\" rx=\"" + number(radius) + "\" fill=\"none\" stroke-width=\"";
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + number(w) + " " + number(h) +
         "\">" + box + number(thickness) + "\" stroke=\"#000000\"/>" + box + number(thickness / 3) +
         "\" stroke=\"#FFFFFF\"/></svg>";
}

// The rect has no stroke, so it needs no inset.
std::string veil(int width, int height, float radius) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
         number(static_cast<float>(width)) + " " + number(static_cast<float>(height)) +
         "\"><rect width=\"" + number(static_cast<float>(width)) + "\" height=\"" +
         number(static_cast<float>(height)) + "\" rx=\"" + number(radius) +
         "\" fill=\"#FFFFFF\" fill-opacity=\"0.18\"/></svg>";
}

std::string switchDrawing(int width, int height, bool on, float outline) {
  float w = static_cast<float>(width), h = static_cast<float>(height);
  // The knob's stroke adds half an outline, so it just touches the track's outline: at height 40
  // with outline 4 the radius is 14 and the outer edge 16, 4 from the top.
  float knob = h / 2 - outline * 1.5f;
  std::string track = on ? "#F29E4C" : "#A7AFBC";
  float knobX = on ? w - h / 2 : h / 2;
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + number(w) + " " + number(h) +
         "\"><rect x=\"" + number(outline / 2) + "\" y=\"" + number(outline / 2) + "\" width=\"" +
         number(w - outline) + "\" height=\"" + number(h - outline) + "\" rx=\"" +
         number(h / 2 - outline / 2) + "\" fill=\"" + track +
         "\" stroke=\"#1E2633\" stroke-width=\"" + number(outline) + "\"/><circle cx=\"" +
         number(knobX) + "\" cy=\"" + number(h / 2) + "\" r=\"" + number(knob) +
         "\" fill=\"#F4F1E8\" stroke=\"#1E2633\" stroke-width=\"" + number(outline) + "\"/></svg>";
}

}  // namespace engine
