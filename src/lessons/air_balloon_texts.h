/*
 * Holds the lesson's wording: fixed sentences, functions that build sentences around measured
 * values, and the pieces of the worked solution. The script lists only the fixed pages, leaving
 * out 10 and 12 to 15, which the lesson composes once their numbers are known. The solution's
 * pieces depend on one another's line breaks and spaces, because they are joined or laid over each
 * other as plain text; changing the spacing of one can shift the others off their rows.
 */
#pragma once

#include <string>
#include <vector>

#include "lessons/script_entry.h"

// The hot air balloon lesson's texts, in the order of its script. Numbers are given formatted.
namespace air_balloon_texts {

inline const char* const page1 =
    "Charles' Law states that the volume of an ideal gas at constant pressure is directly "
    "proportional to the absolute temperature.";
inline const char* const page2 =
    "The formula for Charles' Law is V₁ / T₁ = V₂ / T₂\nwhere V = Volume and T = Temperature.";
inline const char* const page3 =
    "It is extremely important to remember that absolute temperatures are measured in kelvin not "
    "celcius or fahrenheit.";
inline const char* const page4 = "Now, let's try this hot air balloon.";
inline const char* const page5 =
    "Use this controller to control the hot air balloon's temperature.\n\n(Swipe up to increase "
    "temperature and swipe down to decrease)";
inline const char* const page6 =
    "Notice that once you increase the temperature, the hot air balloon's volume gets bigger.";
inline const char* const page7 =
    "It is due to the gas particles inside the air balloon, as you heat it up, the gas particles "
    "gains speed and force and collides more often to the side of the air balloon which causes it "
    "to expand and makes the air balloon float.";
inline const char* const page8 = "And if you reduce the temperature, the volume becomes smaller.";
inline const char* const page9 =
    "It is because with low temperature, the gas particles reduces speed and collides less often "
    "to the side of the air balloon.";

// The temperature is in ºC here, as on the learner's instrument, while the board's initialBlock
// gives the same state in kelvin.
inline std::string page10(const std::string& volume, const std::string& temperature) {
  return "Now, let's say that;\nA hot air balloon has a volume of " + volume + " m³ at " +
         temperature + " ºC. What would be the final volume if temperature changes?";
}

// Fixed although its neighbours are composed: it asks for the change, and the new temperature
// first appears on page 12.
inline const char* const page11 =
    "Now, try to change the temperature and find out what is the final volume.";

inline std::string page12(bool increased, const std::string& temperature, const std::string& t2) {
  return std::string(increased ? "The temperature increased up to "
                               : "The temperature decreased down to ") +
         temperature + " ºC which is " + t2 +
         " K in kelvin. And we'll just substitute the values from the formula.";
}

inline std::string page13(const std::string& t2) {
  return "To get the final volume, we need to multiply both sides by " + t2 + " K.";
}

inline std::string page14(const std::string& v2) {
  return "And we'll get " + v2 + " m³ as the final volume.";
}

// The flag chooses the wording in two places, so that volume and temperature are said to move the
// same way, as Charles' law has it. Both temperatures are in kelvin.
inline std::string page15(bool increased, const std::string& v1, const std::string& t1,
                          const std::string& v2, const std::string& t2) {
  return "Now we found out that a hot air balloon has " + v1 + " m³ volume at " + t1 +
         (increased ? " K temperature. And volume would increase up to "
                    : " K temperature. And volume would decrease down to ") +
         v2 +
         (increased ? " m³ if temperature increases up to "
                    : " m³ if temperature decreases down to ") +
         t2 + " K.";
}

inline const char* const page16 = "Now, do you wish to continue this experiment?";

// Shown over the free mode's controls as it opens and after each Reset.
inline const char* const freeMode =
    "Press Set Initial, move the thermometer to heat the balloon's air, then press Get Final.";

// The worked solution: "Line 1" takes the blocks, "Line 2" the bars, "Line 3" the strokes. The
// three lie over one another, so the line breaks put each piece on its row.
inline std::string initialBlock(const std::string& v1, const std::string& t1) {
  // The closing line break ends the T₁ row, so text joined on would start on a row of its own.
  return "V₁ = " + v1 + " m³\nT₁ = " + t1 + " K\n";
}

inline std::string fractionBlock(const std::string& t2, const std::string& v1,
                                 const std::string& t1) {
  // Sets V₁ / T₁ = V₂ / T₂ as two rows, numerators over denominators, with the bars left to the
  // other text. The two closing line breaks leave an empty row before multipliedBlock when
  // takeFinal joins them.
  return "T₂ = " + t2 + " K\n\n" + v1 + " m³          V₂\n" + t1 + " K            " + t2 + " K\n\n";
}

inline std::string multipliedBlock(const std::string& t2, const std::string& v1,
                                   const std::string& t1) {
  // T₂ stands in both numerators and under V₂, so it cancels on the right and leaves T₂ × V₁ / T₁,
  // which is what computeFinal works out. No line break closes the block; the result texts bring
  // their own.
  return "( " + t2 + " K )( " + v1 + " m³ )         ( V₂ )( " + t2 + " K )\n          " + t1 +
         " K                        " + t2 + " K";
}

// The guided solution indents its result under the right-hand side; the free mode does not.
inline std::string guidedResult(const std::string& v2) {
  // The first line break ends the row above and the second leaves an empty one.
  return "\n\n               V₂ = " + v2 + " m³";
}

inline std::string freeResult(const std::string& v2) { return "\n\nV₂ = " + v2 + " m³"; }

inline const char* const firstBar = "\n\n\n\n\n────── =  ─────";
// Opens with fewer line breaks than firstBar because it counts on from that bar's row, not from
// the top of the board.
inline const char* const secondBar = "\n\n\n───────────── =  ───────";

// One of the two must become a std::string first, as two character pointers can't be added.
inline std::string bothBars() { return std::string(firstBar) + secondBar; }

// Two short strokes on neighbouring rows, the upper one two spaces further right. The tabs and
// spaces place them over the solution's text, so they depend on the column widths in
// multipliedBlock.
inline const char* const strokes =
    "\n\n\n\n\n\n\n\t\t\t\t\t\t\t\t\t\t   ────\n\t\t\t\t\t\t\t\t\t\t ────";

// The pages typed from the start, the others composed as the lesson goes.
inline const std::vector<ScriptEntry> script{{1, page1}, {2, page2},   {3, page3},  {4, page4},
                                             {5, page5}, {6, page6},   {7, page7},  {8, page8},
                                             {9, page9}, {11, page11}, {16, page16}};

}  // namespace air_balloon_texts
