#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/parts.h"

namespace engine {

// What a backend does to draw a frame: plain commands, carried out one after another on a
// surface of pixels. Every decision of where and how things look has been taken; a backend only
// fills, clips, draws pictures and writes text with its own means.

// Pixels, with the origin at the top-left corner and y down.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// How a picture is shown: as drawn, or as the flat grey of a control that cannot be used now
// (its dark outline kept, its colours and highlight gone).
enum class Look { Plain, Disabled };

// Fills a rect with a colour, over whatever was there.
struct DrawFill {
  PixelRect to;
  Color color;
  friend bool operator==(const DrawFill&, const DrawFill&) = default;
};

// Limits what later commands draw to a rect; nullopt lifts the limit.
struct DrawClip {
  std::optional<PixelRect> to;
  friend bool operator==(const DrawClip&, const DrawClip&) = default;
};

// A picture stretched over `to`.
struct DrawPicture {
  std::string path;  // resource path of the store (sprite.path), or empty when `svg` is set
  std::string svg;   // SVG text the engine generated (plain buttons, switches, tracks, particles)
  // > 0: drawn in nine pieces, the outer `border` picture units of each edge at `unit` pixels
  // per unit and only the middle stretched.
  float border = 0;
  float unit = 0;
  Look look = Look::Plain;
  PixelRect to;
  // > 0: the picture is made at this size and stretched over `to`: the size it has at rest,
  // while its object eases in or out, so that it is made once and not at every size it passes.
  int madeWidth = 0, madeHeight = 0;
  Color tint;          // colour modulation; its alpha already multiplied by the object's alpha
  float rotation = 0;  // degrees counter-clockwise about the centre of `to`
  bool flipX = false, flipY = false;
  // The size of the picture's pixels: `to`'s, unless made at another.
  int width() const { return madeWidth > 0 ? madeWidth : to.w; }
  int height() const { return madeHeight > 0 ? madeHeight : to.h; }
  friend bool operator==(const DrawPicture&, const DrawPicture&) = default;
};

// One run of a line of text (proportional) or one glyph (monospace).
struct DrawText {
  Font font = Font::Sans;
  int pixels = 0;  // the font's size
  std::string text;
  // Pen position: the left of the run and the top of the line's letter box.
  float x = 0, y = 0;
  bool glyph = false;  // a monospace glyph on its cell: the backend applies its own bearing
  Color color;
  // The advance of the run (or the cell of the glyph) and the height of its letter box: what it
  // covers, give or take the overhang of its letters.
  float width = 0, height = 0;
  // ≠ 1: the letters are made at `pixels` and drawn this many times their size from the pen (a
  // text easing in or out, made at its size at rest); `width` and `height` are as drawn.
  float stretch = 1;
  friend bool operator==(const DrawText&, const DrawText&) = default;
};

// A point in pixels, not snapped to whole ones.
struct PixelPoint {
  float x = 0, y = 0;
  friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// A line through points, `thickness` pixels wide, with round ends and joins and soft edges.
// With a dash above 0 it is drawn in dashes of that length and gaps of `gap`, measured along
// the line from its first point, so that they keep their length round its bends.
struct DrawLine {
  std::vector<PixelPoint> points;
  float thickness = 1;
  Color color;
  float dash = 0, gap = 0;
  friend bool operator==(const DrawLine&, const DrawLine&) = default;
};

// A filled round dot with a soft edge.
struct DrawDisc {
  PixelPoint centre;
  float radius = 0;
  Color color;
  friend bool operator==(const DrawDisc&, const DrawDisc&) = default;
};

using DrawCommand = std::variant<DrawFill, DrawClip, DrawPicture, DrawText, DrawLine, DrawDisc>;

// The commands of one frame in order. Each frame writes over the last one's commands in place,
// so that their strings keep their buffers: a frame like the last one copies its paths and texts
// without allocating.
class CommandList {
 public:
  void clear() { used_ = 0; }
  // The next command, every field at its default; the reference holds until the next add.
  template <class Command>
  Command& add() {
    if (used_ == commands_.size()) commands_.emplace_back(std::in_place_type<Command>);
    DrawCommand& slot = commands_[used_++];
    Command* command = std::get_if<Command>(&slot);
    if (!command) return slot.emplace<Command>();
    reset(*command);
    return *command;
  }
  std::size_t size() const { return used_; }
  DrawCommand& operator[](std::size_t at) { return commands_[at]; }
  const std::vector<DrawCommand>& finish() {
    commands_.resize(used_);
    return commands_;
  }

 private:
  static void reset(DrawFill& command) { command = {}; }
  static void reset(DrawClip& command) { command = {}; }
  static void reset(DrawPicture& command) {
    std::string path = std::move(command.path), svg = std::move(command.svg);
    path.clear();
    svg.clear();
    command = {};
    command.path = std::move(path);
    command.svg = std::move(svg);
  }
  static void reset(DrawLine& command) {
    std::vector<PixelPoint> points = std::move(command.points);
    points.clear();
    command = {};
    command.points = std::move(points);
  }
  static void reset(DrawDisc& command) { command = {}; }
  static void reset(DrawText& command) {
    std::string text = std::move(command.text);
    text.clear();
    command = {};
    command.text = std::move(text);
  }

  std::vector<DrawCommand> commands_;
  std::size_t used_ = 0;
};

}  // namespace engine
