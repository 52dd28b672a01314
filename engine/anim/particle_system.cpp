/*
 * Simulates bursts of particles on the CPU and draws them as quads turned to the camera. Play
 * seeds the generator, emits a burst and registers the system with the service, whose hook
 * simulates the registered systems each frame and drops those no longer playing. The render pass
 * then walks the service's systems and derives size and colour from each particle's age.
 */
#include "engine/anim/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/field_codec.h"
#include "engine/core/scene_object.h"
#include "engine/gfx/camera.h"
#include "engine/render/graphics.h"

namespace engine {

float ParticleSystem::Random() {
  // xorshift32: the same numbers on every platform.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits fit a float exactly, so the result lies in [0, 1) and cannot round up to 1.
  return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

// Play can register a system that is not enabled, so OnDisable alone would not guarantee that its
// pointer leaves the service.
ParticleSystem::~ParticleSystem() {
  if (Runtime::HasCurrent())
    if (auto* s = Runtime::Current().FindService<anim::ParticleService>()) s->Remove(this);
}

void ParticleSystem::Play() {
  playing_ = true;
  // Reseeding makes each Play with the same seed repeat the same burst. Particles still alive are
  // kept.
  rng_ = static_cast<std::uint32_t>(seed) * 2654435761u + 0x9e3779b9u;
  // Zero is a fixed point of xorshift: Random would return 0 forever and send every particle the
  // same way.
  if (rng_ == 0) rng_ = 1;
  since_burst_ = 0;
  Emit(burstCount);
  if (Runtime::HasCurrent()) Runtime::Current().GetService<anim::ParticleService>().Add(this);
}

void ParticleSystem::Stop() {
  playing_ = false;
}

void ParticleSystem::Clear() {
  particles_.clear();
}

void ParticleSystem::Emit(int count) {
  const Vector3 origin = transform().position();
  constexpr float kDeg = 0.017453292519943295f;
  for (int i = 0; i < count; ++i) {
    // Up to spread degrees either side of world up: with spread 30, a draw of 0.75 gives 15
    // degrees. Speed falls between half and all of startSpeed. The order of the two draws is part
    // of what a seed looks like.
    const float a = (Random() * 2 - 1) * spread * kDeg;
    const float v = startSpeed * (0.5f + 0.5f * Random());
    particles_.push_back({origin, Vector3{std::sin(a) * v, std::cos(a) * v, 0}, 0});
  }
  ++bursts_;
}

void ParticleSystem::Simulate(float dt) {
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    // Positions are in world space, so particles in flight do not follow the object. Velocity is
    // updated first, which makes the path depend slightly on the step.
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [this](const Particle& p) { return p.age >= lifetime; });
  if (playing_) {
    since_burst_ += dt;
    if (loop && lifetime > 0 && since_burst_ >= lifetime) {
      // Keeps the overshoot so bursts stay on beat: with lifetime 1, 1.03 continues at 0.03. A
      // step spanning several lifetimes still emits one burst. Emitting after the move leaves new
      // particles at their origin with age 0.
      since_burst_ = std::fmod(since_burst_, lifetime);
      Emit(burstCount);
    } else if (!loop) {
      playing_ = false;  // a single burst is all there is
    }
  }
}

Color ParticleSystem::ColorAt(float age) const {
  const float t = lifetime > 0 ? std::clamp(age / lifetime, 0.0f, 1.0f) : 1.0f;
  return {startColor.r + (endColor.r - startColor.r) * t,
          startColor.g + (endColor.g - startColor.g) * t,
          startColor.b + (endColor.b - startColor.b) * t,
          startColor.a + (endColor.a - startColor.a) * t};
}

float ParticleSystem::SizeAt(float age) const {
  // With size 0.2 to 0, lifetime 2 and age 0.5, t is 0.25 and the size 0.15. A lifetime of 0 gives
  // the end value and avoids the division.
  const float t = lifetime > 0 ? std::clamp(age / lifetime, 0.0f, 1.0f) : 1.0f;
  return startSize + (endSize - startSize) * t;
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  playing_ = false;
  // Enabling again starts without leftovers from the last run.
  particles_.clear();
  if (auto* s = Runtime::Current().FindService<anim::ParticleService>()) s->Remove(this);
}

namespace anim {

ParticleService::ParticleService() {
  hook_ = Runtime::Current().AddHook(Phase::Animate, frame_order::animate::kParticles, [this] {
    const float dt = Time::deltaTime();
    auto copy = systems_;
    for (ParticleSystem* p : copy) p->Simulate(dt);
    // Done after the loop, so a system gets its last step first; Play registers it again.
    std::erase_if(systems_, [](ParticleSystem* p) { return !p->isPlaying(); });
  });
}

ParticleService::~ParticleService() {
  if (Runtime::HasCurrent()) Runtime::Current().RemoveHook(hook_);
}

void ParticleService::Add(ParticleSystem* p) {
  if (std::find(systems_.begin(), systems_.end(), p) == systems_.end()) systems_.push_back(p);
}

void ParticleService::Remove(ParticleSystem* p) {
  std::erase(systems_, p);
}

}  // namespace anim

namespace {
[[maybe_unused]] const bool kPass = [] {
  Graphics::DeclarePass(frame_order::render_pass::kParticles, [](Graphics& g, const FrameInfo& f) {
    auto* s = Runtime::Current().FindService<anim::ParticleService>();
    if (!s || !f.camera) return;
    const Vector3 right = f.camera->transform().right(), up = f.camera->transform().up();
    for (ParticleSystem* ps : s->systems())
      for (const auto& p : ps->particles()) {
        const float h = ps->SizeAt(p.age) / 2;
        if (h <= 0) continue;
        // Corners run lower left, upper left, upper right, lower right along the camera's axes; h
        // is half the side.
        const Vector3 c[4] = {p.position - right * h - up * h, p.position - right * h + up * h,
                              p.position + right * h + up * h, p.position + right * h - up * h};
        g.DrawQuad(c, nullptr, Rect{0, 0, 1, 1}, ps->ColorAt(p.age), f.viewProjection, true);
      }
  });
  return true;
}();
}  // namespace

}  // namespace engine

using engine::ParticleSystem;
// Lifetime is in game seconds and spread in degrees to each side.
TORVANE_TYPE(ParticleSystem, "ParticleSystem") {
  t.Field("burstCount", &ParticleSystem::burstCount);
  t.Field("lifetime", &ParticleSystem::lifetime);
  t.Field("startSpeed", &ParticleSystem::startSpeed);
  t.Field("spread", &ParticleSystem::spread);
  t.Field("startSize", &ParticleSystem::startSize);
  t.Field("endSize", &ParticleSystem::endSize);
  t.Field("startColor", &ParticleSystem::startColor);
  t.Field("endColor", &ParticleSystem::endColor);
  t.Field("gravity", &ParticleSystem::gravity);
  t.Field("loop", &ParticleSystem::loop);
  t.Field("playOnAwake", &ParticleSystem::playOnAwake);
  t.Field("seed", &ParticleSystem::seed);
}
