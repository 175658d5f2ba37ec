#pragma once

#include <random>

namespace engine {

// Draws from a seeded generator that come out the same with every standard library. The
// libraries' own distributions each turn the generator's numbers into a range their own way,
// and a run with a given seed must show the same tips and particles in the browser as on the
// desktop. These draw as the desktop's library (GNU libstdc++) does, so seeds keep their runs.

// A whole number from `low` to `high`, both included (`high` not below `low`).
int uniformInt(std::mt19937& random, int low, int high);
// A number from `low` up to, not including, `high`.
float uniformFloat(std::mt19937& random, float low, float high);

}  // namespace engine
