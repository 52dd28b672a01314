#pragma once
// Tweens: a value driven from its start to an end value over a duration, on scaled game time, by
// the tween manager once per frame in the Update phase.
//
// A tween's end value is fixed when it is built; its start value is read when it starts playing,
// which is in the tween update of the frame it was created in (after its delay, if it has one).
// It then advances by each frame's game time. A tween whose target object (the transform of the
// shortcuts below) or linked object is destroyed is killed quietly: no further update, no
// completion.
//
//   Tween t = tween::LocalMove(transform, {0, 1, 0}, 0.5f).SetEase(Ease::OutBack);
//   t.OnComplete([] { ... });
//   t.Kill(true);  // jump to the end value, run its update and completion, then stop

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/tween/ease.h"

namespace engine {

class Transform;
class Sequence;

namespace detail {

class SequenceCore;

class TweenCore {
 public:
  virtual ~TweenCore() = default;

  enum class State { Playing, Completed, Killed };

  // Moves to `local` seconds since this tween's own zero (its delay included) and runs the
  // callbacks due. Large steps jump to the end in one go.
  virtual void GoTo(double local);
  virtual double FullDuration() const { return delay + duration; }
  // Reads the start value.
  virtual void Begin() {}
  // Sets the value for eased progress e (1 exactly at the end).
  virtual void Apply(float /*e*/) {}

  void Kill(bool complete);
  void KillQuietly();
  // Drops the callbacks (and what they hold) once the tween is over.
  virtual void Release();
  bool TargetGone() const;
  bool Done() const { return state != State::Playing; }

  float duration = 0;
  float delay = 0;
  Ease ease = Ease::Unset;
  std::function<void()> on_start, on_update, on_complete, on_kill;
  std::shared_ptr<LifeToken> target, link;

  State state = State::Playing;
  bool started = false;
  bool first_step = true;  // the manager's first update: position is the time since creation
  double birth = 0;        // game time at creation
  double position = 0;     // seconds since birth, top level only
  SequenceCore* parent = nullptr;

 protected:
  // The time since the delay ended, once the tween has started (Begin and on_start run the first
  // time); nothing while it waits, once it is over, or when its target went away.
  std::optional<double> Started(double local);
  void Complete();
};

inline double Slack() {
  return 1e-5;
}

template <class T>
T LerpValue(const T& a, const T& b, float e) {
  return a + (b - a) * e;
}
template <>
inline Color LerpValue(const Color& a, const Color& b, float e) {
  return Color{a.r + (b.r - a.r) * e, a.g + (b.g - a.g) * e, a.b + (b.b - a.b) * e,
               a.a + (b.a - a.a) * e};
}

template <class T>
class ValueTween : public TweenCore {
 public:
  ValueTween(std::function<T()> get, std::function<void(T)> set, T end)
      : get_(std::move(get)), set_(std::move(set)), end_(end) {}
  void Begin() override { start_ = get_(); }
  void Apply(float e) override { set_(e == 1.0f ? end_ : LerpValue(start_, end_, e)); }

 private:
  std::function<T()> get_;
  std::function<void(T)> set_;
  T start_{}, end_;
};

// Registers a new top-level tween with the current runtime's manager.
std::shared_ptr<TweenCore> Register(std::shared_ptr<TweenCore> core);

}  // namespace detail

// A handle to a tween; copies refer to the same tween. An empty handle does nothing.
class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

  explicit operator bool() const { return core_ != nullptr; }
  // Neither completed nor killed.
  bool IsActive() const { return core_ && !core_->Done(); }
  bool IsPlaying() const { return IsActive() && core_->started; }
  bool IsComplete() const { return core_ && core_->state == detail::TweenCore::State::Completed; }
  float Duration() const { return core_ ? static_cast<float>(core_->FullDuration()) : 0; }

  Tween& SetEase(Ease e);
  Tween& SetDelay(float seconds);
  // Killed quietly when the object is destroyed.
  Tween& SetLink(const Object* object);
  Tween& SetLink(const Object& object) { return SetLink(&object); }
  Tween& OnStart(std::function<void()> fn);
  Tween& OnUpdate(std::function<void()> fn);
  Tween& OnComplete(std::function<void()> fn);
  // When it ends by completion or by Kill; not when it ends quietly.
  Tween& OnKill(std::function<void()> fn);

  // Stops it. With complete, first jumps to the end: starts it if it had not started, applies the
  // end value, runs its update and completion callbacks. A tween inside a sequence is controlled
  // by its sequence and ignores this.
  void Kill(bool complete = false) const;

  detail::TweenCore* core() const { return core_.get(); }
  const std::shared_ptr<detail::TweenCore>& shared_core() const { return core_; }

 protected:
  std::shared_ptr<detail::TweenCore> core_;
};

enum class RotateMode {
  Fast,          // to the end rotation by the shortest way
  LocalAxisAdd,  // adds the angles about the object's own axes to its rotation at the start
};

namespace tween {

// A value through a getter and a setter.
template <class T>
Tween ToValue(std::function<T()> get, std::function<void(T)> set, T end, float duration) {
  auto core = std::make_shared<detail::ValueTween<T>>(std::move(get), std::move(set), end);
  core->duration = duration;
  return Tween(detail::Register(std::move(core)));
}
inline Tween To(std::function<float()> get, std::function<void(float)> set, float end,
                float duration) {
  return ToValue<float>(std::move(get), std::move(set), end, duration);
}
inline Tween To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end,
                float duration) {
  return ToValue<Vector2>(std::move(get), std::move(set), end, duration);
}
inline Tween To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end,
                float duration) {
  return ToValue<Vector3>(std::move(get), std::move(set), end, duration);
}
inline Tween To(std::function<Color()> get, std::function<void(Color)> set, Color end,
                float duration) {
  return ToValue<Color>(std::move(get), std::move(set), end, duration);
}

// Transform shortcuts; the transform's object is the target.
Tween Move(Transform& t, Vector3 end, float duration);       // world position
Tween LocalMove(Transform& t, Vector3 end, float duration);  // local position
Tween Scale(Transform& t, Vector3 end, float duration);      // local scale
Tween Scale(Transform& t, float end, float duration);        // uniform local scale
Tween LocalRotate(Transform& t, Vector3 eulerDegrees, float duration,
                  RotateMode mode = RotateMode::Fast);

// Tweens the current runtime's manager is running (sequences count once).
int RunningCount();
// Kills every running tween (with complete, each is completed first).
void KillAll(bool complete = false);

}  // namespace tween
}  // namespace engine

// The rest of the module, so that this header is its one include: sequences of tweens.
#include "engine/tween/sequence.h"  // IWYU pragma: export
