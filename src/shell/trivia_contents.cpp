/*
 * Copies a fixed table of tips into the component's own strings and puts one of them on the
 * looked-up text at each scene start.
 */
#include "shell/trivia_contents.h"

namespace {

// fill loops over this table's size, so Contents must have at least as many entries. Listing fewer
// than 11 strings would leave null pointers for fill to copy from.
const std::array<const char*, 11> tips{
    "When we put Boyle's law, Charles' law and GayLussac's law together, we came up with the "
    "Combined Gas law.",
    "Gas Laws were developed at the end of the 18th century, when scientists began to realize the "
    "relationships between pressure, volume and temperature.",
    "Boyle's Law was discovered by Robert Boyle in 1662.",
    "Charles' Law is also known as Law of volumes.",
    "Charles' Law was discovered by Jacques Charles in 1787.",
    "Gay Lussacs' Law is also known as Amontons' Law or the pressure law.",
    "Gay Lussacs' Law was discovered by Joseph Louis Gay-Lussac in 1808.",
    "There are other Gas Laws like Avogadro's Law.",
    "Pressure is the amount of force applied at right angles to the surface of an object per unit "
    "area.",
    "Gas is one of the four fundamental states of matter.",
    "Temperature is a physical property of matter that quantitatively expresses hot and cold.",
};

}  // namespace

TriviaContents::TriviaContents() { fill(); }

void TriviaContents::describe(platform::ComponentBuilder<TriviaContents>& type) {
  type.privateField("random", &TriviaContents::random)
      .privateField("Contents", &TriviaContents::Contents)
      .lookup("Random Tips", &TriviaContents::randomTips);
}

void TriviaContents::fill() {
  for (std::size_t i = 0; i < tips.size(); ++i) Contents[i] = tips[i];
}

void TriviaContents::sceneStart() {
  // Undoes any change made to Contents since construction, so the entry dereferenced below has a
  // value.
  fill();
  // The draw counts from 1: a 1 shows Contents[0], an 11 shows Contents[10].
  random = world().randomRange(1, static_cast<int>(Contents.size()));
  randomTips->setText(*Contents[random - 1]);
}
