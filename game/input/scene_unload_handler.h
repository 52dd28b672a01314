#pragma once
// One scene-unloaded handler owned by an object: registered once, removed when the owner goes, and
// never called after that, even if the runtime it was registered on is no longer the current one.

#include <functional>
#include <memory>

namespace Shared::OrvInput {

class SceneUnloadHandler {
 public:
  SceneUnloadHandler() = default;
  SceneUnloadHandler(const SceneUnloadHandler&) = delete;
  SceneUnloadHandler& operator=(const SceneUnloadHandler&) = delete;
  ~SceneUnloadHandler() { Remove(); }

  // Registers fn with the current runtime unless it is registered there already.
  void Register(std::function<void()> fn);
  // Unregisters; fn is not called again.
  void Remove();
  bool registered() const;

 private:
  std::shared_ptr<std::function<void()>> fn_;
  std::weak_ptr<void> runtime_;  // the runtime registered with, as long as it lives
  int id_ = 0;
};

}  // namespace Shared::OrvInput
