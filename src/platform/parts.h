#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/resources.h"

namespace platform {

class SceneObject;

// Every part belongs to one scene object; components reach the object through it.
class Part {
 public:
  virtual ~Part() = default;
  virtual SceneObject& object() const = 0;
};

class Text : public Part {
 public:
  virtual const std::string& text() const = 0;
  virtual void setText(std::string value) = 0;
};

class Button : public Part {
 public:
  virtual bool interactable() const = 0;
  virtual void setInteractable(bool value) = 0;
};

class Slider : public Part {
 public:
  virtual float value() const = 0;
  virtual float minValue() const = 0;
  virtual float maxValue() const = 0;
  virtual bool interactable() const = 0;
  virtual void setInteractable(bool value) = 0;
};

class Toggle : public Part {
 public:
  virtual bool isOn() const = 0;
  virtual void setOn(bool value) = 0;
  virtual bool interactable() const = 0;
  virtual void setInteractable(bool value) = 0;
};

class Image : public Part {
 public:
  virtual const Sprite* sprite() const = 0;
  virtual void setSprite(const Sprite* sprite) = 0;
  virtual float fillAmount() const = 0;
  virtual void setFillAmount(float value) = 0;  // clamped to 0..1
};

class Animator : public Part {
 public:
  virtual void play(std::string_view state) = 0;
  virtual const std::string& state() const = 0;
  virtual bool getBool(std::string_view name) const = 0;
  virtual void setBool(std::string_view name, bool value) = 0;
  virtual int getInteger(std::string_view name) const = 0;
  virtual void setInteger(std::string_view name, int value) = 0;
  virtual bool isInTransition(int layer) const = 0;
};

class ParticleEmitter : public Part {
 public:
  virtual float playbackSpeed() const = 0;
  virtual void setPlaybackSpeed(float value) = 0;
  virtual float emissionRate() const = 0;
  virtual void setEmissionRate(float value) = 0;
};

class AudioChannel : public Part {
 public:
  virtual const Clip* clip() const = 0;
  // Making the current clip current again leaves playback alone; another clip stops the old one.
  virtual void setClip(const Clip* clip) = 0;
  virtual void play() = 0;  // the current clip from its beginning
  virtual void stop() = 0;
  virtual bool isPlaying() const = 0;
  virtual float volume() const = 0;
  virtual void setVolume(float value) = 0;  // clamped to 0..1
  // Plays a clip once, in full, at the present volume, over whatever sounds; the current clip
  // stays.
  virtual void playOneShot(const Clip* clip) = 0;
};

// A chart that the backend draws from data: two axes with a grid, and series of lines and
// points in the data's own units, mapped onto the part's rect. Each axis is widened to round
// tick values around the range asked for.
//
// An axis may have a second scale in other units, along the plot's far side (above it for x,
// right of it for y) with round ticks of its own: a value on it is the axis' value plus `offset`.
struct GraphScale {
  std::string title;  // with its unit: "T (ºC)"
  double offset = 0;  // -273.15 for ºC beside kelvin
};

struct GraphAxis {
  std::string title;  // with its unit: "V (ml)"
  double from = 0, to = 1;
  std::optional<GraphScale> secondary;  // none: the far side has no scale
};

struct GraphPoint {
  double x = 0, y = 0;
};

enum class GraphStroke { Solid, Dashed, Points };

struct GraphSeries {
  std::string legend;  // empty: left out of the legend
  GraphStroke stroke = GraphStroke::Solid;
  int colour = 0;  // index into the graph's palette, which its scene file lists
  std::vector<GraphPoint> points;
};

class Graph : public Part {
 public:
  virtual void setAxes(GraphAxis x, GraphAxis y) = 0;
  virtual void setSeries(std::vector<GraphSeries> series) = 0;  // empty: axes and grid only
};

}  // namespace platform
