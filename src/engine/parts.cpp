/*
 * Holds the part behaviour that takes more than a plain setter: change tracking for text, value
 * limits and placement for sliders, and the fill of images. It also defines PartOf::object() and
 * instantiates the template for the interfaces listed.
 */
#include "engine/parts.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"

namespace engine {

template <class Interface>
platform::SceneObject& PartOf<Interface>::object() const {
  return owner_;
}

// The body of object() is defined in this source file, so a part with a new interface needs its
// own line here to link.
template class PartOf<platform::Text>;
template class PartOf<platform::Button>;
template class PartOf<platform::Slider>;
template class PartOf<platform::Toggle>;
template class PartOf<platform::Image>;
template class PartOf<platform::Animator>;
template class PartOf<platform::ParticleEmitter>;
template class PartOf<platform::AudioChannel>;
template class PartOf<platform::Graph>;

void TextPart::setText(std::string text) {
  if (text == value) return;
  value = std::move(text);
  ++revision;
}

float SliderPart::constrain(float wanted) const {
  if (!std::isfinite(wanted)) return current;
  float value = std::clamp(wanted, minimum, maximum);
  return wholeNumbers ? std::round(value) : value;
}

void SliderPart::arrange() {
  float span = maximum - minimum;
  // A slider 200 long, from 0 to 10 and now at 2.5, gives t 0.25 and a place of -50 from its
  // centre. An empty range puts the handle at the start.
  float t = span > 0 ? (current - minimum) / span : 0;
  float length = vertical ? owner().size.y : owner().size.x;
  float place = -length / 2 + t * length;
  if (handle) {
    platform::Vector3 p = handle->localPosition();
    (vertical ? p.y : p.x) = place;
    handle->setLocalPosition(p);
  }
  if (fillObject) {
    platform::Vector3 p = fillObject->localPosition();
    // With place at -50 and fillStart at -100 the fill is 50 long, centred at -75.
    float extent = std::max(place - fillStart, 0.0f);
    (vertical ? p.y : p.x) = fillStart + extent / 2;
    (vertical ? fillObject->size.y : fillObject->size.x) = extent;
    fillObject->setLocalPosition(p);
  }
}

void ImagePart::setFillAmount(float value) {
  fill = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : fill;
}

}  // namespace engine
