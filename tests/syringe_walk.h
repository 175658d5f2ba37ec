#pragma once

#include "harness.h"
#include "lesson_walk.h"

// The syringe's worked solution after the guided walk, line by line: V₁ 3.00 ml at 2.87 atm
// pushed to 4.00 ml.
namespace syringe_solution {

inline const char* const initialLine1 = "P₁ = 2.87 atm\nV₁ = 3.00 ml\n";
inline const char* const line1 = "P₁ = 2.87 atm\nV₁ = 3.00 ml\nV₂ = 4.00 ml";
inline const char* const line2 =
    "( 2.87 atm )( 3.00 ml )     =     ( P₂ )( 4.00 ml )\n\n"
    "( 2.87 atm )( 3.00 ml )          ( P₂ )( 4.00 ml )\n"
    "          4.00 ml                    4.00 ml"
    "\n\nP₂ = 2.15 atm";
inline const char* const line3 = "\n\n\n─────────── = ─────────";
inline const char* const line4 = "\n\n\t\t\t\t\t\t\t\t\t\t────\n\t\t\t\t\t\t\t\t\t────";

}  // namespace syringe_solution

// The guided syringe lesson from page 1, moving the slider to 2 on page 4 and keeping it there
// on page 6, and to 3 on page 8.
inline LessonWalk syringeWalk() {
  return {"SyringeStoryLine", [](AppHarness& app, int page) {
            if (page == 4) app.run("slide \"Slider\" 2\nframes 1");
            if (page == 8) app.run("slide \"Slider\" 3\nframes 1");
          }};
}
