/*
 * Carries a cancel request from a source to whatever registered on its tokens. A source and its
 * tokens share one CancelState; a linked source registers a callback on its parent tokens and
 * keeps the handles in links so they can be released.
 */
#include "engine/task/cancellation.h"

namespace engine {

namespace detail {
void CancelState::Cancel() {
  if (cancelled) return;
  // Set before the callbacks run, so a nested Cancel returns and a late Register calls its
  // function at once.
  cancelled = true;
  // Moved out because a callback may register or dispose, which would change the member list
  // during the loop.
  auto run = std::move(callbacks);
  callbacks.clear();
  auto unlink = std::move(links);
  links.clear();
  for (auto& d : unlink) d.Dispose();
  for (auto& [id, fn] : run) fn();
}
}  // namespace detail

rx::Disposable CancellationToken::Register(std::function<void()> fn) const {
  if (!state_ || !fn) return rx::Disposable();
  if (state_->cancelled) {
    fn();
    return rx::Disposable();
  }
  const int id = state_->next_id++;
  state_->callbacks.emplace_back(id, std::move(fn));
  std::weak_ptr<detail::CancelState> weak = state_;
  return rx::Disposable::Create([weak, id] {
    if (auto s = weak.lock())
      std::erase_if(s->callbacks, [id](const auto& e) { return e.first == id; });
  });
}

CancellationTokenSource::CancellationTokenSource()
    : state_(std::make_shared<detail::CancelState>()) {}

CancellationTokenSource CancellationTokenSource::CreateLinkedTokenSource(
    std::initializer_list<CancellationToken> tokens) {
  CancellationTokenSource linked;
  // Weak, so a long-lived parent token does not keep the linked state alive.
  std::weak_ptr<detail::CancelState> weak = linked.state_;
  for (const CancellationToken& t : tokens) {
    if (linked.state_->cancelled) break;
    rx::Disposable d = t.Register([weak] {
      if (auto s = weak.lock()) s->Cancel();
    });
    // Register may have cancelled synchronously, and links was already emptied then.
    if (!linked.state_->cancelled) linked.state_->links.push_back(std::move(d));
  }
  return linked;
}

void CancellationTokenSource::Dispose() const {
  auto unlink = std::move(state_->links);
  state_->links.clear();
  for (auto& d : unlink) d.Dispose();
}

const rx::Disposable& DisposeOnCancel(const rx::Disposable& d, const CancellationToken& token) {
  // The registration goes with the token's callbacks when it is cancelled.
  (void)token.Register([d] { d.Dispose(); });
  return d;
}

CancellationToken GetCancellationTokenOnDestroy(const Object* object) {
  CancellationTokenSource source;
  if (!Alive(object)) {
    source.Cancel();
    return source.Token();
  }
  // The disposable's copy of the source keeps the state alive after the local one goes.
  rx::Disposable::Create([source] { source.Cancel(); }).AddTo(object);
  return source.Token();
}

}  // namespace engine
