#pragma once
// Scenes own their root objects; the scene manager loads, reloads and unloads them.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"

namespace engine {

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
  // Takes a detached object tree as a new root; its hooks run at once when the scene is live.
  SceneObject& AddRoot(std::unique_ptr<SceneObject> root);
  // A root by name, or an object by path ("Root/Child"); nullptr when there is none.
  SceneObject* Find(std::string_view path) const;
  bool isLive() const { return live_; }

 private:
  friend class Runtime;
  friend class SceneObject;
  friend class Transform;
  std::unique_ptr<SceneObject> DetachRoot(SceneObject* root);
  std::string name_;
  std::vector<std::unique_ptr<SceneObject>> roots_;
  bool live_ = false;  // attached to the runtime: hooks run
};

// Fills a new scene with its objects (detached building: no hooks run until the scene is live).
// Throws ContentError when the scene cannot be built; then nothing of it is kept.
using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
 public:
  // A builder for a scene name. Names without one are asked of the resolver (content files).
  static void RegisterScene(const std::string& name, SceneBuilder builder);
  static void SetResolver(std::function<SceneBuilder(const std::string& name)> resolver);

  // Replaces all loaded scenes at the end of the current frame.
  static void LoadScene(const std::string& name);
  // Same, one frame later.
  static void LoadSceneAsync(const std::string& name);
  // Replaces all loaded scenes now (start-up and tests). Throws ContentError on bad content.
  static Scene& LoadSceneNow(const std::string& name);

  static Scene* GetActiveScene();
  static std::vector<Scene*> loadedScenes();  // in load order; the surviving scene last

  // Called after a scene's objects are destroyed, before the next scene is built.
  using UnloadListener = std::function<void(const std::string& sceneName)>;
  [[nodiscard]] static int AddSceneUnloaded(UnloadListener listener);
  static void RemoveSceneUnloaded(int id);
};

}  // namespace engine
