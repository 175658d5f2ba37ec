#pragma once

#include <string>
#include <string_view>

#include "platform/world.h"

// How the learner works the controls just now, which decides the words for a gesture: the
// pages say "Tap" and "Swipe", as a finger on a touch screen does them.
enum class Hands { Touch, Mouse, Keys };

// The keys once the learner has pressed one since the last press of the pointer; otherwise a
// finger where the surroundings are a touch screen, and a mouse everywhere else.
Hands handsOf(const platform::World& world);

// A lesson's text as words that a speech synthesiser reads naturally: subscripts, units,
// operators and the run-together "GayLussacs'" written out ("P₂ = 3.00 atm" becomes "P two
// equals 3.00 atmospheres"), a unit named once where the text names it again beside ("313.45 K
// in kelvin" is read "313.45 kelvin"), line breaks read as pauses, the solution's bars left out,
// and the gestures told as `hands` do them ("Tap Next" is read "Click Next" with a mouse).
// Punctuation and every other word stay.
std::string spokenWords(std::string_view text, Hands hands = Hands::Touch);
