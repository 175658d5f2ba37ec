#pragma once

// What an apparatus shows as the learner changes it: the quantity that the lesson's law gives
// for the quantity the learner sets, through the lesson's starting state, in 32-bit floats as
// every lesson computes.
namespace gas_law {

// Boyle's law, P·V constant: the pressure at `other` as a volume, or the volume at `other` as a
// pressure, from the pressure and the volume of the starting state.
float boyle(float startPressure, float startVolume, float other);

// Charles' law (V at constant P) and Gay-Lussac's (P at constant V): the quantity in proportion
// to the absolute temperature, `start` at `startCelsius`, at `celsius`.
float inProportionToKelvin(float start, float startCelsius, float celsius);

}  // namespace gas_law
