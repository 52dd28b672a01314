/*
 * Implements handles that end a piece of work once, alone, one at a time or in groups, and can tie
 * it to an object's lifetime. Handles and containers share their state through a pointer, so a
 * copy acts on the same state. Disposal can call back into this code, so the disposed flag is set
 * and the contents are moved out before anything is ended. A disposed container ends at once
 * whatever it is given later.
 */
#include "engine/rx/disposable.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace engine::rx {

namespace {

class Action : public IDisposable {
 public:
  explicit Action(std::function<void()> fn) : fn_(std::move(fn)) {}
  void Dispose() override {
    if (disposed_) return;
    disposed_ = true;
    // Moving the function out frees its captures when this call returns, even if handles to the
    // action live on. A moved-from std::function has no specified value, hence the explicit null.
    auto fn = std::move(fn_);
    fn_ = nullptr;
    if (fn) fn();
  }
  bool IsDisposed() const override { return disposed_; }

 private:
  std::function<void()> fn_;
  bool disposed_ = false;
};

// Per runtime: disposables bound to objects, ended once their object is destroyed. Checked after
// each frame's destroys and when a scene is unloaded, before the next scene is built.
class Lifetimes : public Service {
 public:
  Lifetimes() : rt_(Runtime::Current()) {
    hook_ =
        rt_.AddHook(Phase::EndOfFrame, frame_order::end_of_frame::kLifetimes, [this] { Sweep(); });
    unload_ = SceneManager::AddSceneUnloaded([this](const std::string&) { Sweep(); });
  }
  ~Lifetimes() override {
    // Both callbacks capture this, so they are removed before the entries are torn down.
    rt_.RemoveHook(hook_);
    SceneManager::RemoveSceneUnloaded(unload_);
    auto all = std::move(entries_);
    entries_.clear();
    index_.clear();
    for (auto& entry : all)
      for (auto& d : entry.items) d.Dispose();
  }

  void Bind(const Object& owner, Disposable d) {
    // The index stored is the position a new entry is about to take: with 3 entries, a new owner
    // gets 3 and push_back puts it there.
    auto [it, inserted] = index_.try_emplace(&owner, entries_.size());
    if (inserted) entries_.push_back(Entry{&owner, owner.life(), {}, kFirstPrune});
    Entry& entry = entries_[it->second];
    if (entry.life != owner.life()) {  // a new object at a freed object's address
      auto stale = std::move(entry.items);
      entry.items.clear();
      entry.life = owner.life();
      for (auto& s : stale) s.Dispose();
    }
    // Ended handles of a long-lived owner are dropped now and then, not every frame.
    if (entry.items.size() >= entry.prune_at) {
      std::erase_if(entry.items, [](const Disposable& x) { return x.IsDisposed(); });
      // Doubling keeps pruning rare while many handles are live: 8 live ones move the next prune
      // to 16, but if only 3 of 8 remain it stays at 8.
      entry.prune_at = std::max(kFirstPrune, 2 * entry.items.size());
    }
    entry.items.push_back(std::move(d));
  }

  void Sweep() {
    std::vector<Disposable> dead;
    for (size_t i = 0; i < entries_.size();) {
      Entry& e = entries_[i];
      if (e.life->object) {
        ++i;
        continue;
      }
      for (auto& d : e.items) dead.push_back(std::move(d));
      index_.erase(e.key);
      // Fills the gap with the last entry and corrects its index. With 4 entries and number 1
      // dead, entry 3 moves to 1; i stays put so that the moved entry is checked next.
      if (i + 1 != entries_.size()) {
        e = std::move(entries_.back());
        index_[e.key] = i;
      }
      entries_.pop_back();
    }
    // Disposal may subscribe or bind again; the list is no longer being walked.
    for (auto& d : dead) d.Dispose();
  }

 private:
  static constexpr size_t kFirstPrune = 8;
  struct Entry {
    const Object* key;
    std::shared_ptr<detail::LifeToken> life;
    std::vector<Disposable> items;
    size_t prune_at;
  };
  Runtime& rt_;
  Runtime::HookId hook_ = 0;
  int unload_ = 0;
  std::vector<Entry> entries_;  // walked every frame: kept contiguous
  std::unordered_map<const Object*, size_t> index_;
};

}  // namespace

Disposable Disposable::Create(std::function<void()> fn) {
  return Disposable(std::make_shared<Action>(std::move(fn)));
}

const Disposable& Disposable::AddTo(const Object* owner) const {
  if (!impl_) return *this;
  if (!Alive(owner)) {
    impl_->Dispose();
    return *this;
  }
  // The implementation gets the token as well, since a forwarding one must hand it to its inner
  // disposable; the sweep ends the handle only later.
  impl_->BindLifetime(owner->life());
  Runtime::Current().GetService<Lifetimes>().Bind(*owner, *this);
  return *this;
}

const Disposable& Disposable::AddTo(CompositeDisposable& composite) const {
  composite.Add(*this);
  return *this;
}

// Serial.

struct SerialDisposable::Impl : IDisposable {
  Disposable current;
  bool disposed = false;
  ~Impl() override { current.Dispose(); }
  void Dispose() override {
    if (disposed) return;
    disposed = true;
    Disposable d = std::move(current);
    current = Disposable();
    d.Dispose();
  }
  bool IsDisposed() const override { return disposed; }
};

SerialDisposable::SerialDisposable() : impl_(std::make_shared<Impl>()) {}

void SerialDisposable::SetDisposable(Disposable d) const {
  if (impl_->disposed) {
    d.Dispose();
    return;
  }
  // The new disposable is in place before the old one ends, so a callback run by the old one
  // already sees its successor and may replace it.
  Disposable old = std::move(impl_->current);
  impl_->current = std::move(d);
  old.Dispose();
}
Disposable SerialDisposable::GetDisposable() const {
  return impl_->current;
}
void SerialDisposable::Dispose() const {
  impl_->Dispose();
}
bool SerialDisposable::IsDisposed() const {
  return impl_->disposed;
}
Disposable SerialDisposable::AsDisposable() const {
  return Disposable(impl_);
}

// Composite.

struct CompositeDisposable::Impl : IDisposable {
  std::vector<Disposable> items;
  bool disposed = false;
  // When the last copy of the composite and of its AsDisposable() handles goes, the items are
  // ended even without a Dispose() call.
  ~Impl() override { DisposeItems(); }
  void DisposeItems() {
    auto all = std::move(items);
    items.clear();
    for (auto& d : all) d.Dispose();
  }
  void Dispose() override {
    if (disposed) return;
    disposed = true;
    DisposeItems();
  }
  bool IsDisposed() const override { return disposed; }
};

CompositeDisposable::CompositeDisposable() : impl_(std::make_shared<Impl>()) {}

void CompositeDisposable::Add(Disposable d) const {
  if (impl_->disposed) {
    d.Dispose();
    return;
  }
  // Ended items are dropped on each add, so a long-lived composite does not pile them up.
  std::erase_if(impl_->items, [](const Disposable& x) { return x.IsDisposed(); });
  impl_->items.push_back(std::move(d));
}
void CompositeDisposable::Clear() const {
  // The disposed flag stays unset, so the composite can take new items afterwards.
  impl_->DisposeItems();
}
void CompositeDisposable::Dispose() const {
  impl_->Dispose();
}
bool CompositeDisposable::IsDisposed() const {
  return impl_->disposed;
}
size_t CompositeDisposable::Count() const {
  size_t n = 0;
  // Items that ended since the last add are still in the list and are skipped: 3 items with 1
  // ended count as 2.
  for (auto& d : impl_->items) n += d.IsDisposed() ? 0 : 1;
  return n;
}
Disposable CompositeDisposable::AsDisposable() const {
  return Disposable(impl_);
}

namespace detail {

void Forwarding::SetInner(Disposable d) {
  if (disposed_) {
    d.Dispose();
    return;
  }
  inner_ = std::move(d);
  // The lifetime may arrive before or after the inner disposable; this covers the first order and
  // BindLifetime() the second.
  if (life_ && inner_) inner_.get()->BindLifetime(life_);
}
void Forwarding::Dispose() {
  if (disposed_) return;
  disposed_ = true;
  Disposable d = std::move(inner_);
  inner_ = Disposable();
  d.Dispose();
}
void Forwarding::BindLifetime(const std::shared_ptr<LifeToken>& life) {
  life_ = life;
  if (inner_) inner_.get()->BindLifetime(life);
}

}  // namespace detail

}  // namespace engine::rx
