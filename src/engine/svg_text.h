#pragma once

#include <string>
#include <string_view>

#include "engine/parts.h"

namespace engine {

// The SVG text with its root element sized `width` × `height` pixels and its view box
// stretched to fill them, so that a backend's SVG decoder draws it at exactly that size.
std::string resizedSvg(const std::string& svg, int width, int height);

// Pictures the engine draws itself, in the app's style, `width` × `height` pixels with an
// outline `outline` pixels wide.
// A rounded box: flat fill, dark outline, one soft highlight (plain buttons and tracks); its
// corners' radius is plainButtonRounding of its shorter side.
inline constexpr float plainButtonRounding = 0.25f;
std::string roundedBox(int width, int height, Color fill, float outline);
// A switch: a rounded track, orange with its knob at the right when on, grey with it at the
// left when off.
std::string switchDrawing(int width, int height, bool on, float outline);
// The keyboard's focus ring: black, white and black bands of a third of `thickness` pixels each,
// along the inside of the picture's edge, the middle of the band turning its corners at `radius`.
// Against any background one of its two colours has a contrast of at least 4.5 to 1.
std::string focusRing(int width, int height, float radius, float thickness);
// A translucent white rounded rect: the lighter shade of a button under a mouse.
std::string veil(int width, int height, float radius);
// A white disc filling its square, tinted to each particle's colour.
inline constexpr std::string_view dot =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
    "<circle cx=\"50\" cy=\"50\" r=\"49\" fill=\"#FFFFFF\"/></svg>";
// The same disc inside a black rim, which the tint leaves black: black has a contrast of at
// least 4.5 to 1 with every colour whose relative luminance is 0.175 or more.
inline constexpr std::string_view rimmedDot =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
    "<circle cx=\"50\" cy=\"50\" r=\"49\" fill=\"#000000\"/>"
    "<circle cx=\"50\" cy=\"50\" r=\"31\" fill=\"#FFFFFF\"/></svg>";

}  // namespace engine
