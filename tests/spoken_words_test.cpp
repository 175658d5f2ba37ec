/*
 * Checks spokenWords, which turns a page's symbols, units and gesture words into words that can be
 * read aloud. Both tests are tables: a row holds a page and the exact text expected for it, and a
 * loop passes the rows through the function. The first table uses the one-argument call and covers
 * formulas and units; the second adds a Hands value and covers gesture wording. No state passes
 * between rows, so they can be added or reordered freely.
 */
#include "lessons/spoken_words.h"

#include <gtest/gtest.h>

#include <string>

#include "lessons/air_balloon_texts.h"
#include "lessons/ball_texts.h"
#include "lessons/pressure_cooker_texts.h"
#include "lessons/spray_can_texts.h"
#include "lessons/syringe_texts.h"

// The lessons' own pages, composed with values as the lessons format them.
TEST(SpokenWords, PagesReadTheirSymbolsAsWords) {
  struct Case {
    // Values reach the lesson texts as already formatted strings, and the figures must come
    // through unchanged: "-10.00" keeps its sign and both decimals.
    std::string page;
    std::string spoken;
  };
  // Matching is strict at the edges of a unit. "3 mlx" stays because the letters run on, and "2 ml
  // millilitres" loses its repeat, while "7 K in kelvins" and "5 K, in kelvin" keep theirs because
  // of the plural and the comma. Two look-alike signs, º and °, both have to give "degrees
  // Celsius", with or without a space before them.
  const Case cases[] = {
      {syringe_texts::page2,
       "The formula for Boyle's Law is P one V one equals P two V two, where P equals Pressure "
       "and V equals Volume."},
      {ball_texts::page2,
       "The formula for Charles' Law is V one over T one equals V two over T two, where V equals "
       "Volume and T equals Temperature."},
      {pressure_cooker_texts::page2,
       "The formula for Gay Lussac's Law is P one over T one equals P two over T two, where P "
       "equals Pressure and T equals Temperature."},
      {syringe_texts::page7("3.00", "1.00"),
       "Now, let's say that; A syringe is filled with air up to 3.00 millilitres at 1.00 "
       "atmospheres pressure. What would be the final pressure if volume changes?"},
      {ball_texts::page9("150.00", "25.00"),
       "Now, let's say That; A ball has a volume of 150.00 cubic inches at 25.00 degrees "
       "Celsius. What would be the final volume if temperature increases?"},
      {ball_texts::page11("50.00", "323.15"),
       "The temperature increased up to 50.00 degrees Celsius which is 323.15 kelvin. And we'll "
       "just substitute the values from the formula."},
      {air_balloon_texts::page14("2400.00"),
       "And we'll get 2400.00 cubic metres as the final volume."},
      {pressure_cooker_texts::page10(false, "-10.00", "263.15"),
       "The temperature decreased down to -10.00 degrees Celsius which is 263.15 kelvin. And "
       "we'll just substitute the values from the formula."},
      {pressure_cooker_texts::page12("16.24"), "And we'll get 16.24 P S I as the final pressure."},
      {ball_texts::page10,
       "Now try to increase temperature and find out what is the final volume. (Tap the candle "
       "to increase temperature)"},
      // Words that only begin like a unit, and a K that follows no number, stay as they are.
      {spray_can_texts::page5,
       "Notice that once you press the trigger, you are increasing pressure which boils the gas. "
       "The boiling gas then pushes down on the paint which causes the paint particles want to "
       "escape the can into the atmosphere."},
      {"K is the kelvin's letter; 3 mlx", "K is the kelvin's letter; 3 mlx"},
      // A unit is named once where the words beside it name it again, and only there.
      {"3.00 in³ in cubic inches, 2 ml millilitres. 25ºC in Celsius; 7 K in kelvins",
       "3.00 cubic inches, 2 millilitres. 25 degrees Celsius; 7 kelvin in kelvins"},
      {"5 K, in kelvin", "5 kelvin, in kelvin"},
      {"measured in kelvin not celcius", "measured in kelvin not celcius"},
      // Solution lines, and the symbols that only they and the tips use.
      {syringe_texts::result("4.50"), "P two equals 4.50 atmospheres"},
      {syringe_texts::fractionBars, "equals"},
      {"P₁ × V₁ = 2.00 · 3.00 °C", "P one times V one equals 2.00 times 3.00 degrees Celsius"},
      {"", ""},
  };
  // Called without a Hands value, the function leaves gestures in their touch wording, which is
  // why the ball's page 10 still says "Tap the candle". Streaming the page into the message tells
  // which row failed.
  for (const Case& c : cases) EXPECT_EQ(spokenWords(c.page), c.spoken) << c.page;
}

// The pages say what a finger does; a mouse and the keys are told what they do instead, and only
// the gesture words change.
TEST(SpokenWords, GesturesAreToldAsTheLearnersHandsDoThem) {
  struct Case {
    std::string page;
    std::string touch;
    std::string mouse;
    std::string keys;
  };
  // A replacement keeps the capital and the ending of the word: "Tap" gives "Click" and "tapping"
  // gives "clicking". A swipe becomes a drag for the mouse but a press for the keys. The last row
  // guards whole-word matching, where "Taps" and the hyphenated "tap-dance" must not change.
  const Case cases[] = {
      {"Tap Next", "Tap Next", "Click Next", "Press Next"},
      {"Swipe the slider", "Swipe the slider", "Drag the slider", "Press the slider"},
      {syringe_texts::page4, "(Swipe left to decrease volume and swipe right to increase)",
       "(Drag left to decrease volume and drag right to increase)",
       "(Press left to decrease volume and press right to increase)"},
      {spray_can_texts::page8,
       "Now, try to exert more pressure by tapping the spray paint trigger and find out what is "
       "the final volume.",
       "Now, try to exert more pressure by clicking the spray paint trigger and find out what is "
       "the final volume.",
       "Now, try to exert more pressure by pressing the spray paint trigger and find out what is "
       "the final volume."},
      {"Taps, tapestry and tap-dance", "Taps, tapestry and tap-dance",
       "Taps, tapestry and tap-dance", "Taps, tapestry and tap-dance"},
  };
  for (const Case& c : cases) {
    // The touch column repeats the gesture words of the page, so a change here means that the
    // default wording was disturbed.
    EXPECT_EQ(spokenWords(c.page, Hands::Touch), c.touch) << c.page;
    EXPECT_EQ(spokenWords(c.page, Hands::Mouse), c.mouse) << c.page;
    EXPECT_EQ(spokenWords(c.page, Hands::Keys), c.keys) << c.page;
  }
}
