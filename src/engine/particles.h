#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "engine/parts.h"

namespace engine {

struct Particle {
  platform::Vector2 position;  // relative to the emitter's object
  platform::Vector2 velocity;
  float age = 0;
  float lifetime = 0;  // 0 lives for ever
};

// A particle effect. Playback speed scales its simulation time; the emission rate is particles
// per second of simulation time. A contained emitter keeps its particles inside its area, where
// they bounce off the walls like the molecules of a gas.
class ParticlePart : public PartOf<platform::ParticleEmitter> {
 public:
  ParticlePart(Object& owner, std::uint32_t seed) : PartOf(owner), random(seed) {}

  float playbackSpeed() const override { return speed; }
  void setPlaybackSpeed(float value) override { speed = value; }
  float emissionRate() const override { return rate; }
  void setEmissionRate(float value) override { rate = value; }

  void advance(float seconds);
  void restart();  // clears the particles and emits the initial burst again

  float speed = 1;
  float rate = 0;
  int burst = 0;  // particles present from the start
  int maximum = 300;
  float lifetime = 0;
  float startSpeed = 100;
  platform::Vector2 area{100, 100};   // the area particles start in (and stay in, if contained)
  platform::Vector2 direction{0, 1};  // mean direction of emission
  float spread = 360;                 // degrees around the direction
  platform::Vector2 gravity;
  bool contained = true;
  bool fitToObject = false;  // the area is the object's size, as it changes
  float size = 12;
  bool outlined = false;  // each dot rimmed in black, to stand out on a many-coloured picture
  Color color{255, 255, 255, 255};
  Color endColor{255, 255, 255, 0};

  std::vector<Particle> particles;

 private:
  void emit();
  std::mt19937 random;
  float pending = 0;  // fraction of a particle owed to the emission rate
};

}  // namespace engine
