#pragma once

#include <string>
#include <vector>

#include "lessons/script_entry.h"

// The spray paint lesson's texts, in the order of its script. Numbers are given formatted.
namespace spray_can_texts {

inline const char* const page1 =
    "Boyle's law states that the pressure of a given mass of an ideal gas is inversely "
    "proportional to its volume at a constant temperature.";
// The line break is spoken as a pause: `spokenWords` puts a comma after "P₂V₂", which ends in no
// punctuation of its own.
inline const char* const page2 =
    "The formula for Boyle's Law is P₁V₁ = P₂V₂\nwhere P = Pressure and V = Volume.";
inline const char* const page3 = "Now, let's try this spray paint we have here.";
inline const char* const page4 = "Tap the spray paint trigger.";
inline const char* const page5 =
    "Notice that once you press the trigger, you are increasing pressure which boils the gas. The "
    "boiling gas then pushes down on the paint which causes the paint particles want to escape "
    "the can into the atmosphere.";
inline const char* const page6 =
    "Because of that, the liquid paint shoots out of the nozzle and sprays onto the surface you "
    "want.";

inline std::string page7(const std::string& volume, const std::string& pressure) {
  // Volume comes before pressure here, the reverse of initialBlock; both are strings, so swapped
  // arguments would still compile.
  return "Now, let's say that;\nA spray paint can is filled with liquid paint up to " + volume +
         " ml at " + pressure +
         " atm pressure. What would be final volume if you exert more pressure?";
}

inline const char* const page8 =
    "Now, try to exert more pressure by tapping the spray paint trigger and find out what is the "
    "final volume.";

inline std::string page9(const std::string& pressure) {
  // The total is the final pressure itself, not the rise since page 7: from 1.00 to 2.50 atm it
  // reads 2.50.
  return "You exerted a total of " + pressure +
         " atm pressure. And we'll just substitute the values from the formula.";
}

inline std::string page10(const std::string& p2) {
  return "To get the final volume, we need to divide both sides by " + p2 + " atm.";
}

inline std::string page11(const std::string& v2) {
  return "And we'll get " + v2 + " ml as the final volume.";
}

inline std::string page12(const std::string& v1, const std::string& p1, const std::string& v2,
                          const std::string& p2) {
  return "Now, we found out that a spray paint can is filled with liquid paint up to " + v1 +
         " ml at " + p1 + " atm pressure, and will be reduced down to " + v2 +
         " ml if you exerted a total of " + p2 + " atm pressure.";
}

inline const char* const page13 = "Now, do you wish to continue this experiment?";

// Shown over the free mode's controls as it opens and after each Reset.
inline const char* const freeMode =
    "Press Set Initial, hold the can's trigger to spray, then press Get Final.";

// The worked solution: "Line 1" takes the blocks one after another, "Line 2" the fraction bars
// and "Line 3" the strokes; line breaks and tabs put the bars and strokes on their rows.
inline std::string initialBlock(const std::string& p1, const std::string& v1) {
  // Fills rows 1 and 2; the closing break lets the next block start on row 3.
  return "P₁ = " + p1 + " atm\nV₁ = " + v1 + " ml\n";
}

inline std::string equationBlock(const std::string& p1, const std::string& v1,
                                 const std::string& p2) {
  // P₂ takes row 3 and the equation row 5, and the two closing breaks leave row 6 blank so that
  // dividedBlock starts on row 7.
  return "P₂ = " + p2 + " atm\n\n( " + p1 + " atm )( " + v1 + " ml )     =     ( " + p2 +
         " atm )( V₂ )\n\n";
}

inline std::string dividedBlock(const std::string& p1, const std::string& v1,
                                const std::string& p2) {
  // With 1.00 atm, 35.00 ml and 2.50 atm the left side comes to 14.00 ml, while `p2` above and
  // below on the right cancels and leaves V₂.
  return "( " + p1 + " atm )( " + v1 + " ml )          ( " + p2 + " atm )( V₂ )\n          " + p2 +
         " atm                   " + p2 + " atm";
}

inline std::string resultLine(const std::string& v2) { return "\n\nV₂ = " + v2 + " ml"; }

// Seven breaks lead to row 8, the row of the divisors.
inline const char* const bar = "\n\n\n\n\n\n\n─────────── = ─────────";

// Six breaks lead to row 7, so one stroke falls on the numerators' row and the other on the
// divisors' row below.
inline const char* const strokes = "\n\n\n\n\n\n\t\t\t\t\t\t\t\t  ────\n\t\t\t\t\t\t\t\t\t ────";

// The pages typed from the start, the others composed as the lesson goes.
inline const std::vector<ScriptEntry> script{{1, page1}, {2, page2}, {3, page3}, {4, page4},
                                             {5, page5}, {6, page6}, {8, page8}, {13, page13}};

}  // namespace spray_can_texts
