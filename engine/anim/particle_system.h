#pragma once
// A burst of small quads: played from code, or when its object becomes active (playOnAwake).
// Particles fly out in the XY plane (within spread degrees of up), fall with gravity, shrink and
// fade from the start to the end colour, and are drawn facing the camera. Deterministic: the same
// seed gives the same burst.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/runtime.h"
#include "engine/math/math.h"

namespace engine {

class ParticleSystem : public Behaviour {
 public:
  struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0;
  };

  ~ParticleSystem() override;
  void Play();
  // Emits no more (a looping system stops re-bursting); live particles finish.
  void Stop();
  void Clear();
  void Emit(int count);
  // Something is emitting or still alive.
  bool isPlaying() const { return playing_ || !particles_.empty(); }
  bool isEmitting() const { return playing_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  int bursts() const { return bursts_; }

  // Moves particles on by dt game seconds.
  void Simulate(float dt);
  // Colour and size of a particle at its age.
  Color ColorAt(float age) const;
  float SizeAt(float age) const;

  void OnEnable() override;
  void OnDisable() override;

  int burstCount = 16;
  float lifetime = 0.6f;
  float startSpeed = 4;
  float spread = 180;  // degrees either side of up
  float startSize = 0.2f;
  float endSize = 0;
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 0};
  float gravity = 9.8f;  // downward, world units per second squared
  bool loop = false;     // burst again each lifetime while playing
  bool playOnAwake = true;
  int seed = 1;

 private:
  float Random();  // [0, 1)
  std::vector<Particle> particles_;
  bool playing_ = false;
  float since_burst_ = 0;
  int bursts_ = 0;
  std::uint32_t rng_ = 0;
};

namespace anim {
class ParticleService : public Service {
 public:
  ParticleService();
  ~ParticleService() override;
  void Add(ParticleSystem* p);
  void Remove(ParticleSystem* p);
  const std::vector<ParticleSystem*>& systems() const { return systems_; }

 private:
  std::vector<ParticleSystem*> systems_;
  Runtime::HookId hook_ = 0;
};
}  // namespace anim

}  // namespace engine
