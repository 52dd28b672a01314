/*
 * Hands object trees in and out of a scene's root list and turns scene requests into state on the
 * current Runtime. The manager's functions hold nothing themselves: builders, resolver, pending
 * load and listeners live in the Runtime. LoadScene and LoadSceneAsync just record a name for
 * later, while LoadSceneNow swaps the scenes before it returns.
 */
#include "engine/core/scene.h"

#include "engine/core/runtime.h"

namespace engine {

Scene::~Scene() = default;

SceneObject& Scene::AddRoot(std::unique_ptr<SceneObject> root) {
  SceneObject& ref = *root;
  // A root's world placement is its local one, so a leftover parent link goes and the cached world
  // values with it.
  if (root->parent_) {
    root->parent_ = nullptr;
    root->transform().Moved();
  }
  root->SetSceneRecursive(this);
  roots_.push_back(std::move(root));
  if (live_ && Runtime::HasCurrent()) Runtime::Current().RefreshActivation(ref);
  return ref;
}

std::unique_ptr<SceneObject> Scene::DetachRoot(SceneObject* root) {
  // From the back: a scene is torn down last root first, which makes that linear.
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it)
    if (it->get() == root) {
      // Moved out first, since erasing the slot would destroy the tree. A reverse iterator's
      // base() lies one past its element, hence the std::next.
      auto node = std::move(*it);
      roots_.erase(std::next(it).base());
      return node;
    }
  return nullptr;
}

SceneObject* Scene::Find(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (const auto& r : roots_)
    if (r->name() == head) {
      if (slash == std::string_view::npos) return r.get();
      // A miss goes on to the next root of the same name. "Root/" leaves an empty rest, which
      // finds the root itself.
      if (Transform* t = r->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
  return nullptr;
}

void SceneManager::RegisterScene(const std::string& name, SceneBuilder builder) {
  Runtime::Current().builders_[name] = std::move(builder);
}

void SceneManager::SetResolver(std::function<SceneBuilder(const std::string&)> resolver) {
  Runtime::Current().resolver_ = std::move(resolver);
}

void SceneManager::LoadScene(const std::string& name) {
  Runtime& rt = Runtime::Current();
  // There is one pending slot, so a later request of either kind replaces an earlier one, delay
  // included.
  rt.pending_load_ = name;
  rt.pending_load_delay_ = 0;
}

void SceneManager::LoadSceneAsync(const std::string& name) {
  Runtime& rt = Runtime::Current();
  rt.pending_load_ = name;
  rt.pending_load_delay_ = 1;
}

Scene& SceneManager::LoadSceneNow(const std::string& name) {
  Runtime& rt = Runtime::Current();
  Scene& s = rt.ReplaceScenes(name);
  rt.ProcessDestroys();
  rt.CompactLive();
  return s;
}

Scene* SceneManager::GetActiveScene() {
  if (!Runtime::HasCurrent()) return nullptr;
  Runtime& rt = Runtime::Current();
  return rt.scenes_.empty() ? nullptr : rt.scenes_.back().get();
}

std::vector<Scene*> SceneManager::loadedScenes() {
  std::vector<Scene*> out;
  Runtime& rt = Runtime::Current();
  for (auto& s : rt.scenes_) out.push_back(s.get());
  if (!rt.surviving_->roots().empty()) out.push_back(rt.surviving_.get());
  return out;
}

int SceneManager::AddSceneUnloaded(UnloadListener listener) {
  Runtime& rt = Runtime::Current();
  const int id = rt.next_listener_++;
  rt.unload_listeners_[id] = std::move(listener);
  return id;
}

void SceneManager::RemoveSceneUnloaded(int id) {
  Runtime::Current().unload_listeners_.erase(id);
}

}  // namespace engine
