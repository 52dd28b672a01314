/*
 * Feeds timers and per-frame streams from three frame-loop hooks owned by a service of the current
 * runtime. Subscribing to a timer pushes an entry onto a heap ordered by due time, and the timer
 * hook pops what is due and calls its observer. The per-frame streams are two subjects fired by
 * the other hooks. A subscription handle shares its entry with the heap, so disposal only marks
 * the entry and the heap drops it when it comes up.
 */
#include "engine/rx/frame_streams.h"

#include <cstdint>
#include <queue>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine::rx {

namespace {

// Float game time of a frame may fall a hair short of a due time that is a sum of the same steps.
constexpr double kTimeSlack = 1e-5;

struct TimerEntry {
  Observer<Unit> observer;
  bool active = true;
  std::shared_ptr<detail::LifeToken> life;
  bool Live() const { return active && (!life || life->object); }
};

class TimerSubscription : public IDisposable {
 public:
  explicit TimerSubscription(std::shared_ptr<TimerEntry> e) : entry_(std::move(e)) {}
  // The heap cannot remove an item from its middle, so the item stays until due. Clearing the
  // observer releases what it captured right away.
  void Dispose() override {
    if (!entry_->active) return;
    entry_->active = false;
    entry_->observer = {};
  }
  bool IsDisposed() const override { return !entry_->Live(); }
  void BindLifetime(const std::shared_ptr<detail::LifeToken>& life) override {
    entry_->life = life;
  }

 private:
  std::shared_ptr<TimerEntry> entry_;
};

class FrameStreams : public Service {
 public:
  FrameStreams() : rt_(Runtime::Current()) {
    update_hook_ = rt_.AddHook(Phase::Update, frame_order::update::kFrameStream,
                               [this] { update.OnNextEach(Unit{}, &Report); });
    timer_hook_ = rt_.AddHook(Phase::Update, frame_order::update::kTimers, [this] { RunTimers(); });
    late_hook_ = rt_.AddHook(Phase::LateUpdate, frame_order::late_update::kFrameStream,
                             [this] { late.OnNextEach(Unit{}, &Report); });
  }
  ~FrameStreams() override {
    rt_.RemoveHook(update_hook_);
    rt_.RemoveHook(timer_hook_);
    rt_.RemoveHook(late_hook_);
  }

  Disposable Schedule(double due, Observer<Unit> o) {
    auto entry = std::make_shared<TimerEntry>();
    entry->observer = std::move(o);
    timers_.push(Item{due, next_seq_++, entry});
    return Disposable(std::make_shared<TimerSubscription>(std::move(entry)));
  }

  Subject<Unit> update;
  Subject<Unit> late;

 private:
  struct Item {
    double due;
    std::uint64_t seq;
    std::shared_ptr<TimerEntry> entry;
    // With std::greater the earliest due time is on top; equal times fire in the order they were
    // scheduled.
    bool operator>(const Item& o) const { return due != o.due ? due > o.due : seq > o.seq; }
  };

  void RunTimers() {
    const double now = Time::time();
    const std::uint64_t end_seq = next_seq_;  // timers started by a firing one wait a frame
    std::vector<Item> later;
    while (!timers_.empty() && timers_.top().due <= now + kTimeSlack) {
      Item item = timers_.top();
      timers_.pop();
      if (item.seq >= end_seq) {
        // Set aside, not pushed back here: a zero-second timer started by a callback is already
        // due, and the loop would pop it again without end.
        later.push_back(std::move(item));
        continue;
      }
      if (!item.entry->Live()) continue;
      // Marked and moved out before the call, so a callback that disposes its own handle does not
      // destroy the function it is running in.
      item.entry->active = false;
      Observer<Unit> o = std::move(item.entry->observer);
      item.entry->observer = {};
      try {
        o.OnNext(Unit{});
        o.OnCompleted();
      } catch (const std::exception& e) {
        // A throw from OnNext skips that timer's OnCompleted, but the other due timers still run.
        Report(e);
      }
    }
    for (auto& i : later) timers_.push(std::move(i));
  }

  // Like a behaviour's hook, a failing callback is logged and the frame goes on.
  static void Report(const std::exception& e) {
    Log::Error(std::string("frame stream or timer callback: ") + e.what());
  }

  Runtime& rt_;
  Runtime::HookId update_hook_ = 0, timer_hook_ = 0, late_hook_ = 0;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> timers_;
  std::uint64_t next_seq_ = 0;
};

FrameStreams& Streams() {
  return Runtime::Current().GetService<FrameStreams>();
}

}  // namespace

Observable<Unit> Timer(float seconds) {
  return Observable<Unit>([seconds](Observer<Unit> o) {
    // Taken at subscription, so each subscription to one Timer counts from its own start.
    const double due = static_cast<double>(Time::time()) + static_cast<double>(seconds);
    return Streams().Schedule(due, std::move(o));
  });
}

Observable<Unit> EveryUpdate() {
  return Observable<Unit>(
      [](Observer<Unit> o) { return Streams().update.Subscribe(std::move(o)); });
}

Observable<Unit> EveryLateUpdate() {
  return Observable<Unit>([](Observer<Unit> o) { return Streams().late.Subscribe(std::move(o)); });
}

}  // namespace engine::rx
