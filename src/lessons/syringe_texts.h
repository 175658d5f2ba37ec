/*
 * Holds the lesson's wording: fixed sentences as constants, and functions that put formatted
 * numbers into the rest. The page texts go to the dialogue, while the worked-solution pieces are
 * typed into the board's four lines. Those lines are separate texts that share one layout, so the
 * line breaks and spaces in the pieces are what bring bars and strokes to the right rows.
 */
#pragma once

#include <string>
#include <vector>

#include "lessons/script_entry.h"

// The syringe lesson's texts, in the order of its script. Numbers are given formatted.
namespace syringe_texts {

inline const char* const page1 =
    "Boyle's law states that the pressure of a given mass of an ideal gas is inversely "
    "proportional to its volume at a constant temperature.";
inline const char* const page2 =
    "The formula for Boyle's Law is P₁V₁ = P₂V₂\nwhere P = Pressure and V = Volume.";
inline const char* const page3 = "Now, let's try this syringe we have here.";
inline const char* const page4 = "(Swipe left to decrease volume and swipe right to increase)";
inline const char* const page5 =
    "Notice that decompressing the syringe makes bigger volume which slows down the movement of "
    "the gas particles as they collide less often. Which results a lower pressure.";
inline const char* const page6 =
    "While, compressing the syringe causes smaller volume which makes the gas particles collide "
    "more often and tend to move faster. Which results a higher pressure.";

// Takes the volume before the pressure, the reverse of initialValues; both are strings, so the
// compiler won't notice a swap.
inline std::string page7(const std::string& volume, const std::string& pressure) {
  return "Now, let's say that;\nA syringe is filled with air up to " + volume + " ml at " +
         pressure + " atm pressure. What would be the final pressure if volume changes?";
}

inline const char* const page8 =
    "Now, try to change the syringe's volume and find out what is the final pressure.";

inline std::string page9(bool increased, const std::string& volume) {
  return std::string(increased ? "The volume increased up to " : "The volume decreased down to ") +
         volume + " ml. And we'll just substitute the values from the formula.";
}

inline std::string page10(const std::string& v2) {
  return "To get the final pressure, we need to divide both sides by " + v2 + " ml.";
}

inline std::string page11(const std::string& p2) {
  return "And we'll get " + p2 + " atm as the final pressure.";
}

// The flag picks the wording and has to agree with the numbers: from 3.63 ml to 5.00 ml it is
// true, and the pressure goes down from 2.37 to 1.72 atm.
inline std::string page12(bool decompressed, const std::string& v1, const std::string& p1,
                          const std::string& p2, const std::string& v2) {
  return "Now, we found out that a syringe has a volume of " + v1 + " ml, at " + p1 +
         (decompressed ? " atm pressure. And the pressure would decrease down to " + p2 +
                             " atm if volume is decompressed to "
                       : " atm pressure. And the pressure would increase up to " + p2 +
                             " atm if volume is compressed to ") +
         v2 + " ml.";
}

// Its page number, 13, has to match lastPage in the lesson's parameters.
inline const char* const page13 = "Now, do you wish to continue this experiment?";

// Shown over the free mode's controls as it opens and after each Reset.
inline const char* const freeMode =
    "Press Set Initial, move the syringe's plunger, then press Get Final.";

// The worked solution.
inline std::string initialValues(const std::string& p1, const std::string& v1) {
  // The closing line break lets finalVolume, typed later into the same line of the board, start on
  // a row of its own.
  return "P₁ = " + p1 + " atm\nV₁ = " + v1 + " ml\n";
}

inline std::string finalVolume(const std::string& v2) { return "V₂ = " + v2 + " ml"; }

// Fills row one and leaves row two blank, so that dividedSides begins on row three.
inline std::string substituted(const std::string& p1, const std::string& v1,
                               const std::string& v2) {
  return "( " + p1 + " atm )( " + v1 + " ml )     =     ( P₂ )( " + v2 + " ml )\n\n";
}

// Row three holds the two sides of the equation and row four the divisor v2 under each. The bars
// between them are not here but in fractionBars, typed into another line of the board.
inline std::string dividedSides(const std::string& p1, const std::string& v1,
                                const std::string& v2) {
  return "( " + p1 + " atm )( " + v1 + " ml )          ( P₂ )( " + v2 + " ml )\n          " + v2 +
         " ml                    " + v2 + " ml";
}

// Three line breaks put the bars on the fourth row of their own text.
inline const char* const fractionBars = "\n\n\n─────────── = ─────────";

// dividedSides ends without a line break, so the two here end its row and leave a blank one before
// the result.
inline std::string result(const std::string& p2) { return "\n\nP₂ = " + p2 + " atm"; }

inline const char* const strokes = "\n\n\t\t\t\t\t\t\t\t\t\t────\n\t\t\t\t\t\t\t\t\t────";

// The pages typed from the start, the others composed as the lesson goes.
inline const std::vector<ScriptEntry> script{{1, page1}, {2, page2}, {3, page3}, {4, page4},
                                             {5, page5}, {6, page6}, {8, page8}, {13, page13}};

}  // namespace syringe_texts
