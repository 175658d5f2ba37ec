#pragma once

#include <string>
#include <vector>

#include "lessons/script_entry.h"

// The pressure cooker lesson's texts, in the order of its script. Numbers are given formatted.
namespace pressure_cooker_texts {

// `spokenWords` looks up "GayLussacs'" in exactly this spelling, apostrophe included, to read it
// as "Gay Lussac's"; another spelling would be spoken as written.
inline const char* const page1 =
    "GayLussacs' Law states that the pressure of a given mass of gas, varies directly with the "
    "absolute temperature at a constant volume.";
inline const char* const page2 =
    "The formula for GayLussacs' Law is P₁ / T₁ = P₂ / T₂\nwhere P = Pressure and T = "
    "Temperature.";
inline const char* const page3 =
    "It is extremely important to remember that absolute temperatures are measured in kelvin not "
    "celcius or fahrenheit.";
inline const char* const page4 = "Now, let's try this pressure cooker we have here.";
inline const char* const page5 = "Tap this switcher to control the pressure cooker's temperature.";
inline const char* const page6 =
    "Notice that, as you increase the temperature, the pressure also increases which causes the "
    "water to vaporize, producing a steam.";
inline const char* const page7 =
    "The longer the pressure cooker is sealed, the higher pressure it gets, which makes the water "
    "boil quicker than its regular boiling point.";

// `celsius` is the cooker's temperature in ºC as page 7 is left.
inline std::string page8(const std::string& p1, const std::string& celsius) {
  return "Now, let's say that;\nA pressure cooker has a pressure of " + p1 + " psi at " + celsius +
         " ºC temperature. What would be the final pressure if you change the temperature?";
}

inline const char* const page9 =
    "Now, try to change the temperature and find out what is the final pressure.";

// `celsius` is the cooker's temperature in ºC as page 9 is left; it stands right before "ºC".
inline std::string page10(bool increased, const std::string& celsius, const std::string& t2) {
  // The missing space does not spoil the speech: "60.00ºC" is read "60.00 degrees Celsius",
  // because the unit is split off when a number stands right before it.
  return std::string(increased ? "The temperature increased up to "
                               : "The temperature decreased down to ") +
         celsius + "ºC which is " + t2 +
         " K in kelvin. And we'll just substitute the values from the formula.";
}

inline std::string page11(const std::string& t2) {
  return "To get the final pressure, we need to multiply both sides by " + t2 + " K.";
}

inline std::string page12(const std::string& p2) {
  return "And we'll get " + p2 + " psi as the final pressure.";
}

inline std::string page13(bool increased, const std::string& p1, const std::string& t1,
                          const std::string& p2, const std::string& t2) {
  // The parentheses around the choice are needed because + binds tighter than ?:.
  return "Now we found out that a pressure cooker has " + p1 + " psi pressure at " + t1 +
         (increased ? " K temperature. And pressure would increase up to " + p2 +
                          " psi if temperature increases up to "
                    : " K temperature. And pressure would decrease down to " + p2 +
                          " psi if temperature decreases down to ") +
         t2 + " K.";
}

inline const char* const page14 = "Now, do you wish to continue this experiment?";

// Shown over the free mode's controls as it opens and after each Reset.
inline const char* const freeMode =
    "Press Set Initial, turn the stove's switch, then press Get Final.";

// The worked solution. "Line 1" takes the blocks, "Line 2" the bars and "Line 3" the strokes;
// the three lie over one another, so their rows line up.
inline std::string initialBlock(const std::string& p1, const std::string& t1) {
  return "P₁ = " + p1 + " psi\nT₁ = " + t1 + " K\n";
}

inline std::string fractionBlock(const std::string& p1, const std::string& t1,
                                 const std::string& t2) {
  // After the two rows of initialBlock, T₂ stands on row 3, the numerators on row 5 and the
  // denominators on row 6; the closing breaks make the next block start on row 8.
  return "T₂ = " + t2 + " K\n\n" + p1 + " psi          P₂\n" + t1 + " K          " + t2 + " K\n\n";
}

inline std::string multipliedBlock(const std::string& p1, const std::string& t1,
                                   const std::string& t2) {
  // Multiplying by T₂ puts `t2` into both numerators: 330.00 K times 1.00 psi over 300.00 K gives
  // a P₂ of 1.10 psi. No break ends the block, so a result that starts with two breaks lands on
  // row 11.
  return "( " + t2 + " K )( " + p1 + " psi )          ( P₂ )( " + t2 + " K )\n          " + t1 +
         " K                    " + t2 + " K";
}

inline std::string guidedResult(const std::string& p2) {
  return "\n\n               P₂ = " + p2 + " psi";
}

inline std::string freeResult(const std::string& p2) { return "\n\nP₂ = " + p2 + " psi"; }

inline const char* const firstBar = "\n\n\n\n\n────  =  ─────";
inline const char* const secondBar = "\n\n\n──────────  =  ─────────";
// Five breaks put the first bar on row 6 and three more put the second on row 9, the denominator
// rows of the two fractions. Typing secondBar after firstBar on the same line gives this same
// text.
inline const std::string bothBars = std::string(firstBar) + secondBar;
// Seven breaks reach row 8, so the strokes fall on the two rows of multipliedBlock, where `t2`
// stands above and below the bar and cancels.
inline const char* const strokes = "\n\n\n\n\n\n\n\t\t\t\t\t\t\t\t\t\t───\n\t\t\t\t\t\t\t\t\t ───";

// The pages typed from the start, the others composed as the lesson goes.
inline const std::vector<ScriptEntry> script{{1, page1}, {2, page2}, {3, page3},
                                             {4, page4}, {5, page5}, {6, page6},
                                             {7, page7}, {9, page9}, {14, page14}};

}  // namespace pressure_cooker_texts
