#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/parts.h"
#include "platform/registry.h"

namespace engine {

class Object;

struct Color {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  friend bool operator==(const Color&, const Color&) = default;
};

// A control's call of a component operation, as the scene binds it.
struct Binding {
  std::uint64_t target = 0;  // id of the object that carries the component
  std::string component;
  const platform::OperationInfo* operation = nullptr;
  platform::Argument argument;
  std::string description;  // "Component.Operation" or "Component.Operation(argument)"
};

// Common base: the object that owns the part.
template <class Interface>
class PartOf : public Interface {
 public:
  explicit PartOf(Object& owner) : owner_(owner) {}
  platform::SceneObject& object() const override;
  Object& owner() const { return owner_; }

 private:
  Object& owner_;
};

enum class Align { Start, Center, End };
enum class Font { Sans, SansBold, Mono };
// What the runs of "─" of a text are: plain letters, strokes through the terms of another text
// that cancel, or fraction bars between its rows.
enum class Marks { None, Strokes, Bars };

class TextPart : public PartOf<platform::Text> {
 public:
  using PartOf::PartOf;
  const std::string& text() const override { return value; }
  void setText(std::string text) override;

  std::string value;
  std::uint64_t revision = 0;  // grows with every change, so that drawing can cache by it
  Font font = Font::Sans;
  float size = 40;
  Color color{30, 38, 51, 255};
  Align align = Align::Start;
  Align verticalAlign = Align::Start;
  bool wrap = false;
  float lineHeight = 1.25f;  // times the size
  float lineSpacing = 0;     // pixels from one line to the next; 0 takes lineHeight × size
  float tabColumns = 4;      // tab stops every so many character widths
  Marks marks = Marks::None;
  std::string over;  // the sibling text that the marks fall on
  float linePixels() const { return lineSpacing > 0 ? lineSpacing : lineHeight * size; }
};

class ButtonPart : public PartOf<platform::Button> {
 public:
  using PartOf::PartOf;
  bool interactable() const override { return isInteractable; }
  void setInteractable(bool value) override { isInteractable = value; }

  bool isInteractable = true;
  std::vector<Binding> onClick;
  // Run when a key that tapped it is let go, for a control that is held down.
  std::vector<Binding> onRelease;
};

class SliderPart : public PartOf<platform::Slider> {
 public:
  using PartOf::PartOf;
  float value() const override { return current; }
  float minValue() const override { return minimum; }
  float maxValue() const override { return maximum; }
  bool interactable() const override { return isInteractable; }
  void setInteractable(bool value) override { isInteractable = value; }
  // The value a drag to `wanted` gives: clamped to the range and, where asked, a whole number.
  float constrain(float wanted) const;

  float current = 0;
  float minimum = 0;
  float maximum = 1;
  bool wholeNumbers = false;
  bool vertical = false;
  bool isInteractable = true;
  std::vector<Binding> onValueChanged;
  // Children that show the value: the handle sits at the value's place along the track, and
  // the fill stretches from where it starts in the scene to the handle.
  Object* handle = nullptr;
  Object* fillObject = nullptr;
  float fillStart = 0;  // the fill's far edge, in the slider's coordinates
  void arrange();
};

class TogglePart : public PartOf<platform::Toggle> {
 public:
  using PartOf::PartOf;
  bool isOn() const override { return on; }
  void setOn(bool value) override { on = value; }
  bool interactable() const override { return isInteractable; }
  void setInteractable(bool value) override { isInteractable = value; }

  bool on = true;
  bool isInteractable = true;
  std::vector<Binding> onValueChanged;
};

enum class FillMethod { None, Horizontal, Vertical };

class ImagePart : public PartOf<platform::Image> {
 public:
  using PartOf::PartOf;
  const platform::Sprite* sprite() const override { return picture; }
  void setSprite(const platform::Sprite* sprite) override { picture = sprite; }
  float fillAmount() const override { return fill; }
  void setFillAmount(float value) override;

  const platform::Sprite* picture = nullptr;
  Color color;
  float fill = 1;
  FillMethod fillMethod = FillMethod::None;
  bool fillFromEnd = false;  // fill from the top or right instead of the bottom or left
  bool blocksInput = false;  // takes taps, so that controls below it cannot be reached
  // Drawn as nine pieces: the outer `slice` units of the picture at each edge keep their
  // proportions and only the middle stretches, so corners and outlines stay true at any size.
  float slice = 0;
};

}  // namespace engine
