/*
 * Holds the expected wording of five guided lesson walks as tables of text pairs, together with
 * the helper that plays a lesson and compares what it shows with such a table. A table row keeps
 * the earlier text and, where it changed, the present one, and a comparison uses only the present
 * one. The helper gathers the page texts and the worked solution from the running app, notes an
 * instrument on the way, and checks both at the end. A table's order is therefore part of the
 * expectation: its rows follow the order in which the texts are gathered. The tables are constant
 * and shared by every source that includes the header, so no test can alter them for another.
 */
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lesson_walk.h"

// The texts of one guided walk of each lesson, every page and the worked solution, as the walk
// gave them when each apparatus moved by steps of its own, and as it gives them now that each
// follows the law it teaches. Only numbers read from an apparatus may differ; every word stays.
struct WalkText {
  // The whole text, not a fragment to search for. The tables write it as adjacent literals, which
  // the compiler joins with nothing between them, so the space between two words has to stand
  // inside one of the pieces. It serves as the expected text when the second member is empty;
  // otherwise it only records what the walk used to show.
  std::string before;
  // When set, this replaces the earlier text completely, so a row with one changed number still
  // repeats the entire sentence: "And we'll get 2.25 atm as the final pressure." is paired with
  // the same sentence reading 2.15 atm. An empty string would count as a changed text, because
  // only a missing value falls back to the earlier one.
  std::optional<std::string> after;  // none: the text did not change

  // Picks one text or the other and never merges them. A row whose second member is set yields
  // that member, so the 404.17 in³ row of the ball yields the sentence with 400.67 in³; a row
  // marked same yields its first text. The result is a fresh copy, so the caller may keep or move
  // it while the constant tables stay as they are.
  std::string now() const { return after.value_or(before); }
};

// Written as a row's second member, it converts to an empty optional. Naming it makes an unchanged
// text a visible statement in the table, distinct from a row where a replacement was forgotten.
inline constexpr std::nullopt_t same = std::nullopt;

// Reduces a table to the plain list that can be compared with the texts read from the app. Rows
// map one to one and keep their order and any duplicates, so row 0 stands for the first text
// gathered, and an empty table gives an empty list. The spray can's 14 rows, for example, become
// 13 page texts followed by the worked solution.
inline std::vector<std::string> textsNow(const std::vector<WalkText>& texts) {
  std::vector<std::string> now;
  for (const WalkText& text : texts) now.push_back(text.now());
  return now;
}

// The instrument that shows a lesson's final value, read as the walk leaves the page that takes
// it, and what it must read there: what the board then works out.
struct FinalReading {
  // The page has to be one that the walk leaves during its run, since that is when the instrument
  // is read. In the ball's table page 10 asks for the heating and page 13 states the result, so
  // the instrument has its final value well before the board spells it out.
  int page;
  // Name of the object to read, handed on to notingAsItLeaves. The struct keeps only the pointer,
  // so the characters must outlive it, as those of a string literal do.
  const char* instrument;
  // The complete expected text, including its unit, spacing and decimals, since it is compared as
  // a string and not as a number with a tolerance. It must not be null, because the comparison
  // reads its characters.
  const char* reads;
};

// Walks the lesson to `lastPage`: its pages and then "Line 1" are the table's texts as they are
// now, and the instrument reads the final value as the board gives it.
inline void expectWalkTexts(AppHarness& app, const LessonWalk& walk, int lastPage,
                            const FinalReading& final, const std::vector<WalkText>& texts) {
  // Starts empty and is declared ahead of the walk because the walk is what fills it. It has to
  // stay alive until the comparison at the end, so it cannot be a temporary inside the call.
  std::string reading;
  // This call plays the lesson, so the steps after it depend on it having finished: the worked
  // solution is read from the state it leaves behind, and the noted reading is only meaningful
  // once it returns.
  std::vector<std::string> shown =
      notingAsItLeaves(walk, final.page, final.instrument, reading).pages(app, lastPage);
  shown.push_back(app.text("Line 1"));
  // Compares length, order and every character, so an extra or missing page fails just as a
  // changed word does. The runs of spaces and the line breaks that lay out the worked solution
  // count too, as do signs such as ₁ and º. A mismatch is reported without ending the test, so the
  // instrument is still checked below.
  EXPECT_EQ(shown, textsNow(texts));
  // Checks the apparatus apart from the board. The board's result follows from the first reading
  // by the formula: for the ball, 386.72 × 298.65 / 288.25 gives 400.67. The earlier 390.10
  // likewise gave 404.17, so a board can be consistent with itself whatever the apparatus shows.
  // Only this comparison ties the instrument's own final value to the calculated one.
  EXPECT_EQ(reading, final.reads);
}

namespace walk_texts {

// The syringe's browser walk (tests/walks/syringe.json): the texts of its pages and of "Line 1"
// and "Line 2" in the order it first shows them. V₁ = 3.00 ml, V₂ = 4.00 ml.
inline const std::vector<WalkText> syringe{
    {"Boyle's law states that the pressure of a given mass of an ideal gas"
     " is inversely proportional to its volume at a constant temperature.",
     same},
    {"The formula for Boyle's Law is P₁V₁ = P₂V₂\nwhere P = Pressure and V ="
     " Volume.",
     same},
    {"Now, let's try this syringe we have here.", same},
    {"(Swipe left to decrease volume and swipe right to increase)", same},
    {"Notice that decompressing the syringe makes bigger volume which slows"
     " down the movement of the gas particles as they collide less often."
     " Which results a lower pressure.",
     same},
    {"While, compressing the syringe causes smaller volume which makes the"
     " gas particles collide more often and tend to move faster. Which"
     " results a higher pressure.",
     same},
    {"Now, let's say that;\nA syringe is filled with air up to 3.00 ml at"
     " 3.00 atm pressure. What would be the final pressure if volume"
     " changes?",
     "Now, let's say that;\nA syringe is filled with air up to 3.00 ml at"
     " 2.87 atm pressure. What would be the final pressure if volume"
     " changes?"},
    {"Now, try to change the syringe's volume and find out what is the final"
     " pressure.",
     same},
    {"The volume increased up to 4.00 ml. And we'll just substitute the"
     " values from the formula.",
     same},
    {"To get the final pressure, we need to divide both sides by 4.00 ml.", same},
    {"And we'll get 2.25 atm as the final pressure.",
     "And we'll get 2.15 atm as the final pressure."},
    {"Now, we found out that a syringe has a volume of 3.00 ml, at 3.00 atm"
     " pressure. And the pressure would decrease down to 2.25 atm if volume"
     " is decompressed to 4.00 ml.",
     "Now, we found out that a syringe has a volume of 3.00 ml, at 2.87 atm"
     " pressure. And the pressure would decrease down to 2.15 atm if volume"
     " is decompressed to 4.00 ml."},
    {"Now, do you wish to continue this experiment?", same},
    {"P₁ = 3.00 atm\nV₁ = 3.00 ml\nV₂ = 4.00 ml", "P₁ = 2.87 atm\nV₁ = 3.00 ml\nV₂ = 4.00 ml"},
    {"( 3.00 atm )( 3.00 ml )     =     ( P₂ )( 4.00 ml )\n\n( 3.00 atm )("
     " 3.00 ml )          ( P₂ )( 4.00 ml )\n          4.00 ml              "
     "      4.00 ml\n\nP₂ = 2.25 atm",
     "( 2.87 atm )( 3.00 ml )     =     ( P₂ )( 4.00 ml )\n\n( 2.87 atm )("
     " 3.00 ml )          ( P₂ )( 4.00 ml )\n          4.00 ml              "
     "      4.00 ml\n\nP₂ = 2.15 atm"},
};

// Pages 1 to 15 and "Line 1" of the ball's walk in ball_test.cpp: heated to its limit, cooled to
// 15.10 ºC, then heated to 25.50 ºC.
inline const std::vector<WalkText> ball{
    {"Charles' Law states that the volume of an ideal gas at constant"
     " pressure is directly proportional to the absolute temperature.",
     same},
    {"The formula for Charles' Law is V₁ / T₁ = V₂ / T₂\nwhere V = Volume"
     " and T = Temperature.",
     same},
    {"It is extremely important to remember that absolute temperatures are"
     " measured in kelvin not celcius or fahrenheit.",
     same},
    {"Now, let's try this ball we have here.", same},
    {"Notice that once you heat up the ball, the volume of the ball gets"
     " bigger.",
     same},
    {"It is due to the gas particles inside the ball, as you heat it up, the"
     " gas particles gains speed and force and collides more often to the"
     " side of the ball which causes it to expand.",
     same},
    {"And if you cool it down, it will get smaller.", same},
    {"It is because with low temperature, the gas particles reduces speed"
     " and collides less often to the side of the ball.",
     same},
    {"Now, let's say That;\nA ball has a volume of 390.10 in³ at 15.10 ºC."
     " What would be the final volume if temperature increases?",
     "Now, let's say That;\nA ball has a volume of 386.72 in³ at 15.10 ºC."
     " What would be the final volume if temperature increases?"},
    {"Now try to increase temperature and find out what is the final"
     " volume.\n\n(Tap the candle to increase temperature)",
     same},
    {"The temperature increased up to 25.50 ºC which is 298.65 K in kelvin."
     " And we'll just substitute the values from the formula.",
     same},
    {"To get the final volume, we need to multiply both sides by 298.65 K.", same},
    {"And we'll get 404.17 in³ as the final volume.",
     "And we'll get 400.67 in³ as the final volume."},
    {"Now, we found out that a ball has 390.10 in³ volume at 288.25 K"
     " temperature. And volume would increase up to 404.17 in³ if"
     " temperature increases up to 298.65 K.",
     "Now, we found out that a ball has 386.72 in³ volume at 288.25 K"
     " temperature. And volume would increase up to 400.67 in³ if"
     " temperature increases up to 298.65 K."},
    {"Now, do you wish to continue this experiment?", same},
    {"V₁ = 390.10 in³\nT₁ = 288.25 K\nT₂ = 298.65 K\n\n390.10 in³         "
     " V₂\n288.25 K          298.65 K\n\n( 298.65 K )( 390.10 in³ )         "
     " ( V₂ )( 298.65 K )\n          288.25 K                     298.65"
     " K\n\nV₂ = 404.17 in³",
     "V₁ = 386.72 in³\nT₁ = 288.25 K\nT₂ = 298.65 K\n\n386.72 in³         "
     " V₂\n288.25 K          298.65 K\n\n( 298.65 K )( 386.72 in³ )         "
     " ( V₂ )( 298.65 K )\n          288.25 K                     298.65"
     " K\n\nV₂ = 400.67 in³"},
};

// Pages 1 to 16 and "Line 1" of the balloon's walk: 125 ºC heated to 145 ºC, where the old
// and the new volumes agree, since the old one started from 70000 m³ at 125 ºC too.
inline const std::vector<WalkText> airBalloon{
    {"Charles' Law states that the volume of an ideal gas at constant"
     " pressure is directly proportional to the absolute temperature.",
     same},
    {"The formula for Charles' Law is V₁ / T₁ = V₂ / T₂\nwhere V = Volume"
     " and T = Temperature.",
     same},
    {"It is extremely important to remember that absolute temperatures are"
     " measured in kelvin not celcius or fahrenheit.",
     same},
    {"Now, let's try this hot air balloon.", same},
    {"Use this controller to control the hot air balloon's"
     " temperature.\n\n(Swipe up to increase temperature and swipe down to"
     " decrease)",
     same},
    {"Notice that once you increase the temperature, the hot air balloon's"
     " volume gets bigger.",
     same},
    {"It is due to the gas particles inside the air balloon, as you heat it"
     " up, the gas particles gains speed and force and collides more often"
     " to the side of the air balloon which causes it to expand and makes"
     " the air balloon float.",
     same},
    {"And if you reduce the temperature, the volume becomes smaller.", same},
    {"It is because with low temperature, the gas particles reduces speed"
     " and collides less often to the side of the air balloon.",
     same},
    {"Now, let's say that;\nA hot air balloon has a volume of 70000.00 m³ at"
     " 125.00 ºC. What would be the final volume if temperature changes?",
     same},
    {"Now, try to change the temperature and find out what is the final"
     " volume.",
     same},
    {"The temperature increased up to 145.00 ºC which is 418.15 K in kelvin."
     " And we'll just substitute the values from the formula.",
     same},
    {"To get the final volume, we need to multiply both sides by 418.15 K.", same},
    {"And we'll get 73516.27 m³ as the final volume.", same},
    {"Now we found out that a hot air balloon has 70000.00 m³ volume at"
     " 398.15 K temperature. And volume would increase up to 73516.27 m³ if"
     " temperature increases up to 418.15 K.",
     same},
    {"Now, do you wish to continue this experiment?", same},
    {"V₁ = 70000.00 m³\nT₁ = 398.15 K\nT₂ = 418.15 K\n\n70000.00 m³         "
     " V₂\n398.15 K            418.15 K\n\n( 418.15 K )( 70000.00 m³ )      "
     "   ( V₂ )( 418.15 K )\n          398.15 K                       "
     " 418.15 K\n\n               V₂ = 73516.27 m³",
     same},
};

// Pages 1 to 14 and "Line 1" of the cooker's walk: 60.00 ºC heated to 90.00 ºC.
inline const std::vector<WalkText> pressureCooker{
    {"GayLussacs' Law states that the pressure of a given mass of gas,"
     " varies directly with the absolute temperature at a constant volume.",
     same},
    {"The formula for GayLussacs' Law is P₁ / T₁ = P₂ / T₂\nwhere P ="
     " Pressure and T = Temperature.",
     same},
    {"It is extremely important to remember that absolute temperatures are"
     " measured in kelvin not celcius or fahrenheit.",
     same},
    {"Now, let's try this pressure cooker we have here.", same},
    {"Tap this switcher to control the pressure cooker's temperature.", same},
    {"Notice that, as you increase the temperature, the pressure also"
     " increases which causes the water to vaporize, producing a steam.",
     same},
    {"The longer the pressure cooker is sealed, the higher pressure it gets,"
     " which makes the water boil quicker than its regular boiling point.",
     same},
    {"Now, let's say that;\nA pressure cooker has a pressure of 4.60 psi at"
     " 60.00 ºC temperature. What would be the final pressure if you change"
     " the temperature?",
     "Now, let's say that;\nA pressure cooker has a pressure of 15.64 psi at"
     " 60.00 ºC temperature. What would be the final pressure if you change"
     " the temperature?"},
    {"Now, try to change the temperature and find out what is the final"
     " pressure.",
     same},
    {"The temperature increased up to 90.00ºC which is 363.15 K in kelvin."
     " And we'll just substitute the values from the formula.",
     same},
    {"To get the final pressure, we need to multiply both sides by 363.15 K.", same},
    {"And we'll get 5.01 psi as the final pressure.",
     "And we'll get 17.05 psi as the final pressure."},
    {"Now we found out that a pressure cooker has 4.60 psi pressure at"
     " 333.15 K temperature. And pressure would increase up to 5.01 psi if"
     " temperature increases up to 363.15 K.",
     "Now we found out that a pressure cooker has 15.64 psi pressure at"
     " 333.15 K temperature. And pressure would increase up to 17.05 psi if"
     " temperature increases up to 363.15 K."},
    {"Now, do you wish to continue this experiment?", same},
    {"P₁ = 4.60 psi\nT₁ = 333.15 K\nT₂ = 363.15 K\n\n4.60 psi         "
     " P₂\n333.15 K          363.15 K\n\n( 363.15 K )( 4.60 psi )          ("
     " P₂ )( 363.15 K )\n          333.15 K                    363.15 K\n\n "
     "              P₂ = 5.01 psi",
     "P₁ = 15.64 psi\nT₁ = 333.15 K\nT₂ = 363.15 K\n\n15.64 psi         "
     " P₂\n333.15 K          363.15 K\n\n( 363.15 K )( 15.64 psi )         "
     " ( P₂ )( 363.15 K )\n          333.15 K                    363.15"
     " K\n\n               P₂ = 17.05 psi"},
};

// Pages 1 to 13 and "Line 1" of the spray can's walk: the demonstration of page 4 sprays until
// the paint level is below 0.6, then page 8 sprays 100 frames more.
inline const std::vector<WalkText> sprayCan{
    {"Boyle's law states that the pressure of a given mass of an ideal gas"
     " is inversely proportional to its volume at a constant temperature.",
     same},
    {"The formula for Boyle's Law is P₁V₁ = P₂V₂\nwhere P = Pressure and V ="
     " Volume.",
     same},
    {"Now, let's try this spray paint we have here.", same},
    {"Tap the spray paint trigger.", same},
    {"Notice that once you press the trigger, you are increasing pressure"
     " which boils the gas. The boiling gas then pushes down on the paint"
     " which causes the paint particles want to escape the can into the"
     " atmosphere.",
     same},
    {"Because of that, the liquid paint shoots out of the nozzle and sprays"
     " onto the surface you want.",
     same},
    {"Now, let's say that;\nA spray paint can is filled with liquid paint up"
     " to 28.97 ml at 11.05 atm pressure. What would be final volume if you"
     " exert more pressure?",
     "Now, let's say that;\nA spray paint can is filled with liquid paint up"
     " to 20.59 ml at 1.70 atm pressure. What would be final volume if you"
     " exert more pressure?"},
    {"Now, try to exert more pressure by tapping the spray paint trigger and"
     " find out what is the final volume.",
     same},
    {"You exerted a total of 16.05 atm pressure. And we'll just substitute"
     " the values from the formula.",
     "You exerted a total of 6.70 atm pressure. And we'll just substitute"
     " the values from the formula."},
    {"To get the final volume, we need to divide both sides by 16.05 atm.",
     "To get the final volume, we need to divide both sides by 6.70 atm."},
    {"And we'll get 19.95 ml as the final volume.", "And we'll get 5.22 ml as the final volume."},
    {"Now, we found out that a spray paint can is filled with liquid paint"
     " up to 28.97 ml at 11.05 atm pressure, and will be reduced down to"
     " 19.95 ml if you exerted a total of 16.05 atm pressure.",
     "Now, we found out that a spray paint can is filled with liquid paint"
     " up to 20.59 ml at 1.70 atm pressure, and will be reduced down to 5.22"
     " ml if you exerted a total of 6.70 atm pressure."},
    {"Now, do you wish to continue this experiment?", same},
    {"P₁ = 11.05 atm\nV₁ = 28.97 ml\nP₂ = 16.05 atm\n\n( 11.05 atm )( 28.97"
     " ml )     =     ( 16.05 atm )( V₂ )\n\n( 11.05 atm )( 28.97 ml )      "
     "    ( 16.05 atm )( V₂ )\n          16.05 atm                   16.05"
     " atm\n\nV₂ = 19.95 ml",
     "P₁ = 1.70 atm\nV₁ = 20.59 ml\nP₂ = 6.70 atm\n\n( 1.70 atm )( 20.59 ml"
     " )     =     ( 6.70 atm )( V₂ )\n\n( 1.70 atm )( 20.59 ml )          ("
     " 6.70 atm )( V₂ )\n          6.70 atm                   6.70 atm\n\nV₂"
     " = 5.22 ml"},
};
}  // namespace walk_texts
