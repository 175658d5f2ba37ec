/*
 * Computes a gas quantity from a starting state; proportions need kelvin, and boyle needs a
 * nonzero `other`.
 */
#include "lessons/gas_law.h"

namespace gas_law {

float boyle(float startPressure, float startVolume, float other) {
  return startPressure * startVolume / other;
}

float inProportionToKelvin(float start, float startCelsius, float celsius) {
  constexpr float zeroCelsius = 273.15f;  // in kelvin
  return start * (celsius + zeroCelsius) / (startCelsius + zeroCelsius);
}

}  // namespace gas_law
