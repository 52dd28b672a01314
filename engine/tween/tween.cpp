/*
 * Runs tweens from creation to release. The manager advances each top-level core once per frame;
 * GoTo turns its position into eased progress and hands that to Apply, which each kind of tween
 * overrides to write its value. A core ends as Completed or Killed, after which the manager drops
 * its callbacks and its own reference. Tween handles forward to the shared core, and the functions
 * in the tween namespace build cores and register them.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cassert>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/rx/frame_streams.h"

namespace engine {

namespace detail {

namespace {

// Runs every top-level tween once per frame, in creation order.
class TweenManager : public Service {
 public:
  TweenManager() : rt_(Runtime::Current()) {
    hook_ = rt_.AddHook(Phase::Update, frame_order::update::kTweens, [this] { Update(); });
  }
  // The hook captures this, so it must not outlive the manager.
  ~TweenManager() override { rt_.RemoveHook(hook_); }

  void Add(std::shared_ptr<TweenCore> core) { list_.push_back(std::move(core)); }

  void Update() {
    const double now = Time::time();
    const double dt = Time::deltaTime();
    // Tweens made during the pass (in callbacks) join it; their first step is their age, 0.
    for (size_t i = 0; i < list_.size(); ++i) {
      // A callback can grow the list and move its shared pointers, but not the cores they own.
      // Nothing is erased until the pass is over, so this pointer stays valid.
      TweenCore* c = list_[i].get();
      if (c->parent || c->Done()) continue;
      if (c->first_step) {
        c->first_step = false;
        // The first step is the tween's age instead of dt. One made at 10.0 and first updated at
        // 10.0 starts at 0, where adding a dt of 0.016 would skip its beginning.
        c->position = std::max(0.0, now - c->birth);
      } else {
        c->position += dt;
      }
      try {
        c->GoTo(c->position);
      } catch (const std::exception& e) {
        // Like a behaviour's hook: logged, and this tween stops rather than failing every frame.
        const Object* who = c->target && c->target->object ? c->target->object
                            : c->link && c->link->object   ? c->link->object
                                                           : nullptr;
        // A component is reported under its game object.
        if (auto* comp = dynamic_cast<const Component*>(who)) who = &comp->gameObject();
        Log::Error(std::string("tween callback") + (who ? " on \"" + who->name() + "\"" : "") +
                       ": " + e.what(),
                   who);
        // The quiet form, since Kill would run on_kill outside this try block.
        c->KillQuietly();
      }
    }
    // Handles may keep a finished core alive, so its callbacks are released before the entry goes.
    // This also breaks the cycle of a callback that captures its own tween.
    std::erase_if(list_, [](const std::shared_ptr<TweenCore>& c) {
      if (c->parent) return true;  // now driven by its sequence
      if (!c->Done()) return false;
      c->Release();
      return true;
    });
  }

  int Running() const {
    int n = 0;
    for (auto& c : list_) n += !c->parent && !c->Done() ? 1 : 0;
    return n;
  }
  // A copy, so callers can run callbacks that add tweens while they iterate.
  std::vector<std::shared_ptr<TweenCore>> Snapshot() const { return list_; }

 private:
  Runtime& rt_;
  Runtime::HookId hook_ = 0;
  std::vector<std::shared_ptr<TweenCore>> list_;
};

TweenManager& Manager() {
  return Runtime::Current().GetService<TweenManager>();
}

}  // namespace

std::shared_ptr<TweenCore> Register(std::shared_ptr<TweenCore> core) {
  core->birth = Time::time();
  Manager().Add(core);
  return core;
}

// A token that was never set does not count as gone; only one whose object has become null does.
bool TweenCore::TargetGone() const {
  return (target && !target->object) || (link && !link->object);
}

// The gate that plain tweens and sequences both pass before each step. With a delay of 0.5, local
// 0.3 returns nothing and local 0.6 starts the tween and returns 0.1.
std::optional<double> TweenCore::Started(double local) {
  if (Done()) return std::nullopt;
  if (TargetGone()) {
    KillQuietly();
    return std::nullopt;
  }
  const double t = local - delay;
  if (!started) {
    // The slack keeps rounding in the summed frame times from costing a whole frame. The returned
    // time can therefore be slightly negative, which Evaluate clamps.
    if (t < -Slack()) return std::nullopt;
    // Set before the calls below, so a step made from inside them does not begin the tween twice.
    started = true;
    Begin();
    if (on_start) on_start();
    // on_start may have killed the tween.
    if (Done()) return std::nullopt;
  }
  return t;
}

void TweenCore::GoTo(double local) {
  const std::optional<double> since = Started(local);
  if (!since) return;
  const double t = *since;
  // A zero duration completes here on its first started step, so the division below does not see
  // zero.
  if (t >= duration - Slack()) {
    Complete();
    return;
  }
  Apply(Evaluate(ease, static_cast<float>(t / duration)));
  if (on_update) on_update();
}

void TweenCore::Complete() {
  // Marked first: a callback that kills or completes it again changes nothing.
  state = State::Completed;
  // Exactly 1 whatever the curve, which is the value the Apply overrides test for to write the end
  // value without interpolation.
  Apply(1.0f);
  if (on_update) on_update();
  if (on_complete) on_complete();
  if (on_kill) on_kill();
}

// A child of a sequence is left alone, as is a tween that is already over. The core stays in the
// manager's list until its next pass.
void TweenCore::Kill(bool complete) {
  if (Done() || parent) return;
  if (complete && !TargetGone()) {
    // Going through GoTo starts a tween that is still waiting and, for a sequence, runs the
    // entries not yet reached.
    GoTo(FullDuration());
    if (!Done()) Complete();  // a zero-length remainder that slack kept short
    return;
  }
  // The target is gone, so there is nothing to write the end value to.
  if (complete) {
    KillQuietly();
    return;
  }
  state = State::Killed;
  if (on_kill) on_kill();
}

void TweenCore::KillQuietly() {
  state = State::Killed;
}

// The state is kept, so handles can still tell completed from killed.
void TweenCore::Release() {
  on_start = nullptr;
  on_update = nullptr;
  on_complete = nullptr;
  on_kill = nullptr;
}

namespace {

// A vector property of a transform, without the indirection of a getter and a setter.
template <Vector3 (Transform::*Get)() const, void (Transform::*Set)(Vector3)>
class TransformTween : public TweenCore {
 public:
  TransformTween(Transform& t, Vector3 end) : t_(t), end_(end) {}
  void Begin() override { start_ = (t_.*Get)(); }
  void Apply(float e) override { (t_.*Set)(e == 1.0f ? end_ : start_ + (end_ - start_) * e); }

 private:
  // Not owned. OnTransform sets the transform's life token as the target, and Started checks it
  // before a step.
  Transform& t_;
  Vector3 end_;
  Vector3 start_{};
};

// Scales the angles instead of blending rotations, so full turns survive: 360 degrees passes
// through 90 at e = 0.25 and 180 at e = 0.5. Multiplying on the right of the start rotation turns
// about the object's own axes.
class RotateAddTween : public TweenCore {
 public:
  RotateAddTween(Transform& t, Vector3 euler) : t_(t), euler_(euler) {}
  void Begin() override { start_ = t_.localRotation(); }
  void Apply(float e) override { t_.set_localRotation(start_ * math::Euler(euler_ * e)); }

 private:
  Transform& t_;
  Vector3 euler_;
  Quaternion start_{1, 0, 0, 0};
};

// The end is held as a rotation, so whole turns are lost: 370 degrees ends at the same place as
// 10, by the shorter way.
class RotateToTween : public TweenCore {
 public:
  RotateToTween(Transform& t, Vector3 euler) : t_(t), end_(math::Euler(euler)) {}
  void Begin() override { start_ = t_.localRotation(); }
  void Apply(float e) override {
    t_.set_localRotation(e == 1.0f ? end_ : glm::slerp(start_, end_, e));
  }

 private:
  Transform& t_;
  Quaternion end_;
  Quaternion start_{1, 0, 0, 0};
};

Tween OnTransform(Transform& t, std::shared_ptr<TweenCore> core, float duration) {
  // Both fields are filled in first because the core is moved away on registration.
  core->duration = duration;
  core->target = t.life();
  return Tween(Register(std::move(core)));
}

}  // namespace

}  // namespace detail

Tween& Tween::SetEase(Ease e) {
  if (core_) core_->ease = e;
  return *this;
}
Tween& Tween::SetDelay(float seconds) {
  // Negative delays become 0. The delay is subtracted at every step, so changing it on a running
  // tween shifts its progress.
  if (core_) core_->delay = std::max(0.0f, seconds);
  return *this;
}
// A null object makes TargetGone true, so the tween is killed quietly at its next step, even while
// it is waiting.
Tween& Tween::SetLink(const Object* object) {
  if (!core_) return *this;
  if (object)
    core_->link = object->life();
  else
    core_->link = std::make_shared<detail::LifeToken>();  // linked to nothing: already gone
  return *this;
}
Tween& Tween::OnStart(std::function<void()> fn) {
  if (core_) core_->on_start = std::move(fn);
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
  if (core_) core_->on_update = std::move(fn);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  if (core_) core_->on_complete = std::move(fn);
  return *this;
}
Tween& Tween::OnKill(std::function<void()> fn) {
  if (core_) core_->on_kill = std::move(fn);
  return *this;
}
void Tween::Kill(bool complete) const {
  if (core_) core_->Kill(complete);
}

namespace tween {

using detail::OnTransform;

Tween Move(Transform& t, Vector3 end, float duration) {
  return OnTransform(
      t,
      std::make_shared<detail::TransformTween<&Transform::position, &Transform::set_position>>(t,
                                                                                               end),
      duration);
}
Tween LocalMove(Transform& t, Vector3 end, float duration) {
  return OnTransform(
      t,
      std::make_shared<
          detail::TransformTween<&Transform::localPosition, &Transform::set_localPosition>>(t, end),
      duration);
}
Tween Scale(Transform& t, Vector3 end, float duration) {
  return OnTransform(
      t,
      std::make_shared<detail::TransformTween<&Transform::localScale, &Transform::set_localScale>>(
          t, end),
      duration);
}
Tween Scale(Transform& t, float end, float duration) {
  return Scale(t, Vector3{end, end, end}, duration);
}
Tween LocalRotate(Transform& t, Vector3 eulerDegrees, float duration, RotateMode mode) {
  if (mode == RotateMode::LocalAxisAdd)
    return OnTransform(t, std::make_shared<detail::RotateAddTween>(t, eulerDegrees), duration);
  return OnTransform(t, std::make_shared<detail::RotateToTween>(t, eulerDegrees), duration);
}

int RunningCount() {
  return detail::Manager().Running();
}

// Tweens created by the callbacks run here are not in the snapshot and keep running.
void KillAll(bool complete) {
  for (auto& c : detail::Manager().Snapshot())
    if (!c->parent) c->Kill(complete);
}

}  // namespace tween
}  // namespace engine
