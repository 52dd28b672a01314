#pragma once
// A sequence: tweens and callbacks placed on one timeline at absolute times. At every update the
// sequence moves its timeline and then processes its entries in insertion order, so a completion
// callback at time t runs before a later-inserted tween that starts at t reads its start value,
// even when one large step jumps over both. The sequence completes when its last entry has.
// If the target of a nested tween is destroyed, the whole sequence is killed quietly. The
// sequence's own easing is not used: each tween keeps its own. Kill the sequence, not its tweens.

#include "engine/tween/tween.h"

namespace engine {

class Sequence;
namespace tween {
Sequence NewSequence();
}

namespace detail {
class SequenceCore : public TweenCore {
 public:
  struct Entry {
    double at;
    std::shared_ptr<TweenCore> tween;  // or
    std::function<void()> callback;
    bool fired = false;
  };
  void GoTo(double local) override;
  double FullDuration() const override { return delay + Timeline(); }
  void Insert(double at, std::shared_ptr<TweenCore> t);
  void InsertCallback(double at, std::function<void()> fn);
  // The end of the last entry.
  double Timeline() const;
  void Release() override;

 private:
  std::vector<Entry> entries_;
};
}  // namespace detail

class Sequence : public Tween {
 public:
  // An empty handle; use tween::NewSequence() to make one.
  Sequence() = default;

  // Places a tween (taken off the manager) at `atPosition` seconds of the timeline.
  Sequence& Insert(float atPosition, const Tween& t);
  // At the current end of the timeline.
  Sequence& Append(const Tween& t);
  Sequence& AppendInterval(float seconds);
  Sequence& InsertCallback(float atPosition, std::function<void()> fn);
  Sequence& AppendCallback(std::function<void()> fn);

  // Fluent setters returning the sequence.
  Sequence& SetDelay(float seconds) {
    Tween::SetDelay(seconds);
    return *this;
  }
  Sequence& SetLink(const Object& o) {
    Tween::SetLink(o);
    return *this;
  }
  Sequence& OnStart(std::function<void()> fn) {
    Tween::OnStart(std::move(fn));
    return *this;
  }
  Sequence& OnComplete(std::function<void()> fn) {
    Tween::OnComplete(std::move(fn));
    return *this;
  }

 private:
  friend Sequence tween::NewSequence();
  explicit Sequence(std::shared_ptr<detail::SequenceCore> core) : Tween(std::move(core)) {}
  detail::SequenceCore& seq() const { return static_cast<detail::SequenceCore&>(*core_); }
};

}  // namespace engine
