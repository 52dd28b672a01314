#pragma once
// The runtime: owns the scenes and module services and runs the frame loop in the order of
// frame_order.h. Its concepts have headers of their own (service.h, time.h, application.h,
// object_query.h); this one includes them all.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/frame_order.h"
#include "engine/core/object_query.h"
#include "engine/core/scene.h"
#include "engine/core/service.h"
#include "engine/core/time.h"

namespace engine {

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime& Current();
  static bool HasCurrent();
  static Runtime* CurrentOrNull();

  // Runs one frame of dt unscaled seconds.
  void Step(float dt);

  using HookId = int;
  HookId AddHook(Phase phase, int order, std::function<void()> fn);
  void RemoveHook(HookId id);

  template <class T>
  T& GetService() {
    return services_.Get<T>();
  }
  template <class T>
  T* FindService() {
    return services_.Find<T>();
  }

  // The engine state of type T (input, screen, resources, application values, ...) in the
  // current runtime. Before any runtime exists it is kept aside, and the next runtime made takes
  // it over: settings made ahead of a runtime (the content folder, the screen size) are its
  // settings, and whatever a runtime held ends with it, so that the next one starts afresh.
  template <class T>
  static T& State() {
    if (Runtime* rt = CurrentOrNull()) return rt->services_.Get<T>();
    return Unowned().Get<T>();
  }

  // Runs the pause hooks of every enabled behaviour (focus lost, minimised, and back).
  void SetPaused(bool paused);
  bool paused() const { return paused_; }

  // Exceptions escaping a hook are logged with the object's name and the frame goes on.
  template <class F>
  void Call(Behaviour& b, const char* hook, F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      ReportHookError(b, hook, e.what());
    }
  }
  // Every behaviour whose hooks currently run, in the order they were enabled.
  std::vector<Behaviour*> LiveBehaviours() const;

  // The last error of a deferred scene load, cleared when read.
  std::string TakeLoadError();

  // Internal to the core: activation and destruction.
  void RefreshActivation(SceneObject& root);
  void QueueDestroy(Object* o);
  void ProcessDestroys();
  void DestroyNow(SceneObject& root);  // runs disable and destroy hooks, then frees the tree
  void MoveToSurviving(SceneObject& root);

 private:
  friend class SceneManager;
  friend class Time;
  friend class Scene;
  static void MarkPending(SceneObject& o);
  void ReportHookError(Behaviour& b, const char* hook, const char* what);
  void RunHooks(Phase phase);
  void RunStarts();
  void Refresh(SceneObject& o, bool doomed);
  void Hook(Behaviour& b);
  void Unhook(Behaviour& b);
  void CompactLive();
  void TearDown(SceneObject& o, std::vector<Object*>& dead);
  void ProcessSceneLoads();
  Scene& ReplaceScenes(const std::string& name);
  void DestroyScene(Scene& s);

  struct HookEntry {
    HookId id;
    int order;
    std::function<void()> fn;
  };
  std::map<Phase, std::vector<HookEntry>> hooks_;
  HookId next_hook_ = 1;

  std::vector<Behaviour*> live_;  // may hold nulls until compacted
  std::vector<Ref<Behaviour>> pending_start_;
  std::vector<Ref<Object>> destroy_queue_;

  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> surviving_;
  std::map<std::string, SceneBuilder> builders_;
  std::function<SceneBuilder(const std::string&)> resolver_;
  std::string pending_load_;
  int pending_load_delay_ = -1;
  std::string load_error_;
  std::map<int, SceneManager::UnloadListener> unload_listeners_;
  int next_listener_ = 1;

  ServiceTable services_;
  static ServiceTable& Unowned();  // engine state made while no runtime exists

  // Time.
  float time_scale_ = 1;
  float delta_ = 0, unscaled_delta_ = 0;
  double time_ = 0, unscaled_time_ = 0, fixed_time_ = 0, accumulator_ = 0;
  int frame_count_ = 0;
  bool in_fixed_ = false;
  bool paused_ = false;

  Runtime* previous_ = nullptr;
};

}  // namespace engine
