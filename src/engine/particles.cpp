/*
 * Simulates one emitter's particles in coordinates relative to its object. advance() moves and
 * ages the living ones, removes the expired, then emits what the rate owes; restart() empties the
 * effect and emits the burst. Both create particles through emit(), which adds none beyond the
 * maximum.
 */
#include "engine/particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/object.h"
#include "engine/random.h"

namespace engine {

void ParticlePart::emit() {
  if (static_cast<int>(particles.size()) >= maximum) return;
  auto unit = [this] { return uniformFloat(random, -0.5f, 0.5f); };
  float base = std::atan2(direction.y, direction.x);
  float angle = base + unit() * spread * std::numbers::pi_v<float> / 180;
  // Varies from 0.75 to 1.25 times startSpeed: 75 to 125 for 100.
  float pace = startSpeed * (0.75f + 0.5f * (unit() + 0.5f));
  Particle p;
  p.position = {unit() * area.x, unit() * area.y};
  p.velocity = {std::cos(angle) * pace, std::sin(angle) * pace};
  p.lifetime = lifetime;
  particles.push_back(p);
}

void ParticlePart::restart() {
  particles.clear();
  pending = 0;
  for (int i = 0; i < burst; ++i) emit();
}

void ParticlePart::advance(float seconds) {
  float step = seconds * std::max(speed, 0.0f);
  if (!std::isfinite(step)) return;
  if (fitToObject) area = owner().size;
  float half_x = area.x / 2, half_y = area.y / 2;
  for (Particle& p : particles) {
    p.age += step;
    p.velocity.x += gravity.x * step;
    p.velocity.y += gravity.y * step;
    p.position.x += p.velocity.x * step;
    p.position.y += p.velocity.y * step;
    if (!contained) continue;
    if (std::abs(p.position.x) > half_x) {
      // Put back on the wall as well as turned round; left outside, it could flip again on the
      // next step.
      p.position.x = std::clamp(p.position.x, -half_x, half_x);
      p.velocity.x = -p.velocity.x;
    }
    if (std::abs(p.position.y) > half_y) {
      p.position.y = std::clamp(p.position.y, -half_y, half_y);
      p.velocity.y = -p.velocity.y;
    }
  }
  std::erase_if(particles, [](const Particle& p) { return p.lifetime > 0 && p.age >= p.lifetime; });
  if (rate > 0 && std::isfinite(rate)) {
    // At 30 a second, a step of 0.05 owes 1.5: one is emitted and 0.5 carried over. The cap bounds
    // the loop after a long step.
    pending = std::min(pending + rate * step, static_cast<float>(maximum));
    while (pending >= 1) {
      emit();
      pending -= 1;
    }
  }
}

}  // namespace engine
