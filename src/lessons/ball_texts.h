/*
 * Holds the ball lesson's wording, as constants where nothing varies and as functions where the
 * run's numbers go in. The script carries the constant pages, while pages 9 and 11 to 14 are
 * absent from it because the lesson composes them from measured values. The worked solution is
 * split into separate texts for figures, fraction bars and strokes, so its line breaks and spaces
 * are layout, and a change to one text can shift it against the others.
 */
#pragma once

#include <string>
#include <vector>

#include "lessons/script_entry.h"

// The ball lesson's texts, in the order of its script. Numbers are given formatted.
namespace ball_texts {

inline const char* const page1 =
    "Charles' Law states that the volume of an ideal gas at constant pressure is directly "
    "proportional to the absolute temperature.";
inline const char* const page2 =
    "The formula for Charles' Law is V₁ / T₁ = V₂ / T₂\nwhere V = Volume and T = Temperature.";
inline const char* const page3 =
    "It is extremely important to remember that absolute temperatures are measured in kelvin not "
    "celcius or fahrenheit.";
inline const char* const page4 = "Now, let's try this ball we have here.";
inline const char* const page5 =
    "Notice that once you heat up the ball, the volume of the ball gets bigger.";
inline const char* const page6 =
    "It is due to the gas particles inside the ball, as you heat it up, the gas particles gains "
    "speed and force and collides more often to the side of the ball which causes it to expand.";
inline const char* const page7 = "And if you cool it down, it will get smaller.";
inline const char* const page8 =
    "It is because with low temperature, the gas particles reduces speed and collides less often "
    "to the side of the ball.";

// Takes the temperature in ºC, while page12 and page14 take kelvin.
inline std::string page9(const std::string& volume, const std::string& temperature) {
  return "Now, let's say That;\nA ball has a volume of " + volume + " in³ at " + temperature +
         " ºC. What would be the final volume if temperature increases?";
}

// Goes with gateButtons in the lesson, which leaves only the candle working on this page.
inline const char* const page10 =
    "Now try to increase temperature and find out what is the final volume.\n\n(Tap the candle to "
    "increase temperature)";

inline std::string page11(const std::string& temperature, const std::string& t2) {
  return "The temperature increased up to " + temperature + " ºC which is " + t2 +
         " K in kelvin. And we'll just substitute the values from the formula.";
}

inline std::string page12(const std::string& t2) {
  return "To get the final volume, we need to multiply both sides by " + t2 + " K.";
}

inline std::string page13(const std::string& v2) {
  return "And we'll get " + v2 + " in³ as the final volume.";
}

inline std::string page14(const std::string& v1, const std::string& t1, const std::string& v2,
                          const std::string& t2) {
  return "Now, we found out that a ball has " + v1 + " in³ volume at " + t1 +
         " K temperature. And volume would increase up to " + v2 +
         " in³ if temperature increases up to " + t2 + " K.";
}

inline const char* const page15 = "Now, do you wish to continue this experiment?";

// Shown over the free mode's controls as it opens and after each Reset.
inline const char* const freeMode =
    "Press Set Initial, use the candle or the ice on the ball, then press Get Final.";

// The worked solution: "Line 1" takes the blocks, "Line 2" the bars, "Line 3" the strokes.
inline std::string initialBlock(const std::string& v1, const std::string& t1) {
  return "V₁ = " + v1 + " in³\nT₁ = " + t1 + " K\n";
}

// Ends in an empty line so that multipliedBlock can follow directly. With 318.25, 400.00 and
// 298.15 it sets 400.00 in³ over 298.15 K beside V₂ over 318.25 K, leaving the bars to firstBar.
inline std::string fractionBlock(const std::string& t2, const std::string& v1,
                                 const std::string& t1) {
  return "T₂ = " + t2 + " K\n\n" + v1 + " in³          V₂\n" + t1 + " K          " + t2 + " K\n\n";
}

// Shows both sides multiplied by T₂: on the right it stands above and below the bar and cancels,
// which leaves V₂ alone.
inline std::string multipliedBlock(const std::string& t2, const std::string& v1,
                                   const std::string& t1) {
  return "( " + t2 + " K )( " + v1 + " in³ )          ( V₂ )( " + t2 + " K )\n          " + t1 +
         " K                     " + t2 + " K";
}

// The first line break closes multipliedBlock's last line, which has none of its own, and the
// second leaves an empty line.
inline std::string resultLine(const std::string& v2) { return "\n\nV₂ = " + v2 + " in³"; }

// Five line breaks put the bar on the sixth line of its own text.
inline const char* const firstBar = "\n\n\n\n\n─────  =  ────";
inline const char* const secondBar = "\n\n\n──────────── = ─────────";
// The first bar becomes a std::string because two char pointers cannot be added. The three line
// breaks of secondBar then count on from the sixth line to the ninth.
inline std::string bothBars() { return std::string(firstBar) + secondBar; }

inline const char* const strokes =
    "\n\n\n\n\n\n\n\t\t\t\t\t\t\t\t\t\t  ────    \n\t\t\t\t\t\t\t\t\t  ────        ";

// The pages typed from the start, the others composed as the lesson goes.
inline const std::vector<ScriptEntry> script{{1, page1},   {2, page2},  {3, page3}, {4, page4},
                                             {5, page5},   {6, page6},  {7, page7}, {8, page8},
                                             {10, page10}, {15, page15}};

}  // namespace ball_texts
