/*
 * Ties one callback to the runtime that was current when it was registered. A token owned by a
 * service of that runtime identifies it, and the handler keeps only a weak reference, so a
 * vanished runtime shows as an expired token.
 */
#include "game/input/scene_unload_handler.h"

#include "engine/core/runtime.h"

namespace Shared::OrvInput {

namespace {

// Lives as long as its runtime, so a handler can tell whether its runtime is still there.
class UnloadHandlerLife : public engine::Service {
 public:
  std::shared_ptr<int> token = std::make_shared<int>(0);
};

std::shared_ptr<int> CurrentToken() {
  if (!engine::Runtime::HasCurrent()) return nullptr;
  return engine::Runtime::Current().GetService<UnloadHandlerLife>().token;
}

}  // namespace

bool SceneUnloadHandler::registered() const {
  const auto current = CurrentToken();
  return fn_ && current && runtime_.lock() == current;
}

void SceneUnloadHandler::Register(std::function<void()> fn) {
  // While registered on the current runtime, a second call keeps the first fn and ignores the new
  // one.
  if (registered()) return;
  Remove();
  const auto current = CurrentToken();
  if (!current) return;
  fn_ = std::make_shared<std::function<void()>>(std::move(fn));
  // The engine's lambda holds only a weak reference, so resetting fn_ silences it even where it
  // cannot be unregistered.
  std::weak_ptr<std::function<void()>> weak = fn_;
  id_ = engine::SceneManager::AddSceneUnloaded([weak](const std::string&) {
    if (auto f = weak.lock()) (*f)();
  });
  runtime_ = current;
}

void SceneUnloadHandler::Remove() {
  if (fn_ && !runtime_.expired() && engine::Runtime::HasCurrent()) {
    auto* life = engine::Runtime::Current().FindService<UnloadHandlerLife>();
    // An id means something only to the runtime that issued it; the token comparison prevents
    // removing a foreign handler.
    if (life && runtime_.lock() == life->token) engine::SceneManager::RemoveSceneUnloaded(id_);
  }
  fn_.reset();
  runtime_.reset();
  id_ = 0;
}

}  // namespace Shared::OrvInput
