/*
 * Drives child tweens and callbacks from one timeline. Inserting a tween sets its parent, which
 * makes the manager drop it; from then on GoTo gives each child its own local time and fires each
 * callback once. The append methods are inserts at the current Timeline.
 */
#include "engine/tween/sequence.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

namespace detail {

// Callbacks count as zero length and an empty sequence ends at 0. A tween placed at 1 with a delay
// of 0.2 and a duration of 0.5 ends at 1.7.
double SequenceCore::Timeline() const {
  double end = 0;
  for (const Entry& e : entries_)
    end = std::max(end, e.at + (e.tween ? e.tween->FullDuration() : 0.0));
  return end;
}

void SequenceCore::Insert(double at, std::shared_ptr<TweenCore> t) {
  if (!t || t.get() == this) return;
  if (t->parent || t->started || t->Done()) {
    // Its start value was read already, or another sequence drives it: it cannot be placed.
    Log::Warning("a tween that has started or belongs to a sequence cannot be inserted into one");
    return;
  }
  t->parent = this;
  entries_.push_back(Entry{std::max(0.0, at), std::move(t), nullptr});
}

void SequenceCore::InsertCallback(double at, std::function<void()> fn) {
  entries_.push_back(Entry{std::max(0.0, at), nullptr, std::move(fn)});
}

void SequenceCore::GoTo(double local) {
  const std::optional<double> since = Started(local);
  if (!since) return;
  const double t = *since;
  // By index, holding each entry: a callback may add entries.
  for (size_t i = 0; i < entries_.size(); ++i) {
    const double at = entries_[i].at;
    // Raw: entries are never removed while the sequence plays, so the tween outlives this step.
    if (TweenCore* tw = entries_[i].tween.get()) {
      // The time is negative before the entry is due: at t = 1.5 a tween placed at 2 gets -0.5 and
      // keeps waiting.
      tw->GoTo(t - at);
      if (tw->state == State::Killed) {  // its target went away
        KillQuietly();
        return;
      }
    } else if (!entries_[i].fired && t - at >= -Slack()) {
      entries_[i].fired = true;
      // A copy, because the callback may insert entries and so move the stored one while it runs.
      auto fn = entries_[i].callback;
      if (fn) fn();
    }
    if (Done()) return;
  }
  // Measured after the loop, so entries added by a callback extend the run.
  if (t >= Timeline() - Slack()) {
    Complete();
    return;
  }
  if (on_update) on_update();
}

// The manager no longer holds the children, so their callbacks are dropped from here.
void SequenceCore::Release() {
  TweenCore::Release();
  for (Entry& e : entries_) {
    if (e.tween) e.tween->Release();
    e.callback = nullptr;
  }
}

}  // namespace detail

Sequence& Sequence::Insert(float atPosition, const Tween& t) {
  if (core_ && t) seq().Insert(atPosition, t.shared_core());
  return *this;
}

Sequence& Sequence::Append(const Tween& t) {
  return Insert(static_cast<float>(seq().Timeline()), t);
}

Sequence& Sequence::AppendInterval(float seconds) {
  // An entry without a callback, placed where the interval ends, is enough to lengthen the
  // timeline.
  if (core_) seq().InsertCallback(seq().Timeline() + std::max(0.0f, seconds), nullptr);
  return *this;
}

Sequence& Sequence::InsertCallback(float atPosition, std::function<void()> fn) {
  if (core_) seq().InsertCallback(atPosition, std::move(fn));
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  if (core_) seq().InsertCallback(seq().Timeline(), std::move(fn));
  return *this;
}

namespace tween {
Sequence NewSequence() {
  auto core = std::make_shared<detail::SequenceCore>();
  detail::Register(core);
  return Sequence(std::move(core));
}
}  // namespace tween

}  // namespace engine
