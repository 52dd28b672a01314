// The runtime. In order below:
//   lifetime and the current runtime  constructor, destructor, Current, the unowned state
//   hooks and the frame               AddHook, RemoveHook, RunHooks, Step, RunStarts
//   live behaviours                   Hook, Unhook, LiveBehaviours, ReportHookError
//   activation and destruction        RefreshActivation, QueueDestroy, ProcessDestroys,
//                                     DestroyNow, MoveToSurviving, DestroyScene
//   scene loads and pausing           ProcessSceneLoads, TakeLoadError, SetPaused
//   finding, Time and Application     FindComponentsOfType, the Time and Application facades

#include "engine/core/runtime.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/component_index.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"

namespace engine {

namespace {
Runtime* g_current = nullptr;
constexpr int kMaxFixedStepsPerFrame = 16;  // a long stall does not spiral into ever more steps
}  // namespace

Runtime::Runtime()
    : surviving_(std::make_unique<Scene>("DontDestroyOnLoad")), previous_(g_current) {
  g_current = this;
  services_.TakeAll(Unowned());
  surviving_->live_ = true;
  scenes_.push_back(std::make_unique<Scene>("Untitled"));
  scenes_.back()->live_ = true;
}

Runtime::~Runtime() {
  // Objects go first (their destroy hooks may still use services), then services, newest first.
  for (auto& s : scenes_) DestroyScene(*s);
  DestroyScene(*surviving_);
  ProcessDestroys();
  scenes_.clear();
  services_.Clear();
  g_current = previous_;
}

Runtime& Runtime::Current() {
  assert(g_current && "no engine runtime exists");
  return *g_current;
}
bool Runtime::HasCurrent() {
  return g_current != nullptr;
}
Runtime* Runtime::CurrentOrNull() {
  return g_current;
}
ServiceTable& Runtime::Unowned() {
  // Never destroyed: the log may still be written to while statics are torn down at exit.
  static ServiceTable* const table = new ServiceTable;
  return *table;
}

Runtime::HookId Runtime::AddHook(Phase phase, int order, std::function<void()> fn) {
  auto& list = hooks_[phase];
  const HookId id = next_hook_++;
  auto pos = std::upper_bound(list.begin(), list.end(), order,
                              [](int o, const HookEntry& e) { return o < e.order; });
  list.insert(pos, HookEntry{id, order, std::move(fn)});
  return id;
}

void Runtime::RemoveHook(HookId id) {
  for (auto& [phase, list] : hooks_)
    std::erase_if(list, [id](const HookEntry& e) { return e.id == id; });
}

void Runtime::RunHooks(Phase phase) {
  auto it = hooks_.find(phase);
  if (it == hooks_.end()) return;
  // A copy: hooks may add or remove hooks.
  std::vector<HookEntry> list = it->second;
  for (auto& h : list) h.fn();
}

namespace {
bool Runnable(const Behaviour* b) {
  return b && b->isActiveAndEnabled() && !b->IsDestroyPending() &&
         !b->gameObject().IsDestroyPending();
}
}  // namespace

void Runtime::Step(float dt) {
  RunHooks(Phase::Input);

  unscaled_delta_ = dt;
  delta_ = dt * time_scale_;
  time_ += delta_;
  unscaled_time_ += dt;
  ++frame_count_;

  RunStarts();

  accumulator_ += delta_;
  constexpr double kFixed = Time::fixedDeltaTime();
  // A long stall does not spiral into ever more steps: past the cap the oldest whole steps are
  // skipped, and the fixed clock moves over them too, so that it keeps up with the game clock.
  const double due = std::floor((accumulator_ + 1e-7) / kFixed);
  if (due > kMaxFixedStepsPerFrame) {
    const double skipped = (due - kMaxFixedStepsPerFrame) * kFixed;
    accumulator_ -= skipped;
    fixed_time_ += skipped;
  }
  int steps = 0;
  while (accumulator_ + 1e-7 >= kFixed && steps < kMaxFixedStepsPerFrame) {
    accumulator_ -= kFixed;
    fixed_time_ += kFixed;
    in_fixed_ = true;
    RunHooks(Phase::FixedStep);
    in_fixed_ = false;
    ++steps;
  }

  RunHooks(Phase::UIEvents);

  std::vector<Behaviour*> snapshot = live_;
  for (Behaviour* b : snapshot)
    if (Runnable(b) && b->started_) Call(*b, "OnUpdate", [b] { b->OnUpdate(); });
  RunHooks(Phase::Update);

  snapshot = live_;
  for (Behaviour* b : snapshot)
    if (Runnable(b) && b->started_) Call(*b, "OnLateUpdate", [b] { b->OnLateUpdate(); });
  RunHooks(Phase::LateUpdate);

  RunHooks(Phase::Animate);
  RunHooks(Phase::Render);

  ProcessDestroys();
  ProcessSceneLoads();
  ProcessDestroys();
  CompactLive();
  RunHooks(Phase::EndOfFrame);
}

void Runtime::RunStarts() {
  // Starts may enable further behaviours; those start in the same pass, a few rounds at most.
  for (int round = 0; round < 8 && !pending_start_.empty(); ++round) {
    std::vector<Ref<Behaviour>> pending;
    pending.swap(pending_start_);
    for (auto& r : pending) {
      Behaviour* b = r.TryGet();
      if (!Runnable(b) || b->started_) continue;
      b->started_ = true;
      Call(*b, "OnStart", [b] { b->OnStart(); });
    }
  }
}

void Runtime::Hook(Behaviour& b) {
  b.hooked_ = true;
  b.live_slot_ = static_cast<int>(live_.size());
  live_.push_back(&b);
  if (!b.started_) pending_start_.emplace_back(&b);
}

void Runtime::Unhook(Behaviour& b) {
  b.hooked_ = false;
  if (b.live_slot_ >= 0 && b.live_slot_ < static_cast<int>(live_.size()) &&
      live_[b.live_slot_] == &b)
    live_[b.live_slot_] = nullptr;
  b.live_slot_ = -1;
}

void Runtime::CompactLive() {
  std::erase(live_, nullptr);
  for (size_t i = 0; i < live_.size(); ++i) live_[i]->live_slot_ = static_cast<int>(i);
}

std::vector<Behaviour*> Runtime::LiveBehaviours() const {
  std::vector<Behaviour*> out;
  for (Behaviour* b : live_)
    if (b) out.push_back(b);
  return out;
}

void Runtime::ReportHookError(Behaviour& b, const char* hook, const char* what) {
  Log::Error(detail::DemangledName(typeid(b).name()) + "." + hook + " on \"" +
                 b.gameObject().name() + "\": " + what,
             &b.gameObject());
}

void Runtime::RefreshActivation(SceneObject& o) {
  // Nothing comes to life inside a tree whose destruction is pending, not even what its own last
  // hooks activate, add or create there.
  bool doomed = false;
  for (const SceneObject* a = &o; a && !doomed; a = a->parent_) doomed = a->IsDestroyPending();
  Refresh(o, doomed);
}

void Runtime::Refresh(SceneObject& o, bool doomed) {
  doomed = doomed || o.IsDestroyPending();
  const bool active = !doomed && o.scene_ && o.scene_->live_ && o.activeInHierarchy();
  for (size_t i = 0; i < o.components_.size(); ++i) {
    auto* b = dynamic_cast<Behaviour*>(o.components_[i].get());
    if (!b || b->IsDestroyed()) continue;
    if (active && !b->created_ && !b->IsDestroyPending()) {
      b->created_ = true;
      Call(*b, "OnCreate", [b] { b->OnCreate(); });
    }
    const bool should =
        active && b->enabled_ && !b->IsDestroyPending() && !b->IsDestroyed() && !o.IsDestroyed();
    if (should && !b->hooked_) {
      Hook(*b);
      Call(*b, "OnEnable", [b] { b->OnEnable(); });
    } else if (!should && b->hooked_) {
      Unhook(*b);
      Call(*b, "OnDisable", [b] { b->OnDisable(); });
    }
  }
  for (size_t i = 0; i < o.children_.size(); ++i) Refresh(*o.children_[i], doomed);
}

void Runtime::MarkPending(SceneObject& o) {
  o.destroy_pending_ = true;
  for (const auto& c : o.components()) c->destroy_pending_ = true;
  for (const auto& ch : o.children()) MarkPending(*ch);
}

void Runtime::QueueDestroy(Object* o) {
  if (!o || o->IsDestroyed() || o->destroy_pending_) return;
  if (auto* so = dynamic_cast<SceneObject*>(o))
    MarkPending(*so);
  else if (dynamic_cast<Transform*>(o))
    return;  // a transform goes only with its object
  else
    o->destroy_pending_ = true;
  destroy_queue_.emplace_back(o);
}

void Runtime::ProcessDestroys() {
  while (!destroy_queue_.empty()) {
    std::vector<Ref<Object>> batch;
    batch.swap(destroy_queue_);
    for (auto& r : batch) {
      Object* o = r.TryGet();
      if (!o) continue;
      if (auto* so = dynamic_cast<SceneObject*>(o)) {
        DestroyNow(*so);
        continue;
      }
      auto* c = static_cast<Component*>(o);
      SceneObject& owner = c->gameObject();
      if (auto* b = dynamic_cast<Behaviour*>(c)) {
        if (b->hooked_) {
          Unhook(*b);
          Call(*b, "OnDisable", [b] { b->OnDisable(); });
        }
        if (b->created_) Call(*b, "OnDestroy", [b] { b->OnDestroy(); });
      }
      c->MarkDestroyed();
      std::erase_if(owner.components_,
                    [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
  }
}

void Runtime::TearDown(SceneObject& o, std::vector<Object*>& dead) {
  dead.push_back(&o);
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component* c = o.components_[i].get();
    dead.push_back(c);
    if (auto* b = dynamic_cast<Behaviour*>(c); b && b->hooked_) {
      Unhook(*b);
      Call(*b, "OnDisable", [b] { b->OnDisable(); });
    }
  }
  for (size_t i = 0; i < o.children_.size(); ++i) TearDown(*o.children_[i], dead);
}

void Runtime::DestroyNow(SceneObject& root) {
  if (root.IsDestroyed()) return;
  MarkPending(root);
  std::vector<Object*> dead;
  TearDown(root, dead);
  for (Object* d : dead)
    if (auto* b = dynamic_cast<Behaviour*>(d); b && b->created_ && !b->IsDestroyed())
      Call(*b, "OnDestroy", [b] { b->OnDestroy(); });
  // Every Ref into the tree goes empty before any of it is freed.
  for (Object* d : dead) d->MarkDestroyed();
  std::unique_ptr<SceneObject> node;
  if (root.parent_)
    node = root.parent_->DetachChild(&root);
  else if (root.scene_)
    node = root.scene_->DetachRoot(&root);
  node.reset();
}

void Runtime::MoveToSurviving(SceneObject& o) {
  if (o.scene_ == surviving_.get() || !o.scene_ || o.IsDestroyPending()) return;
  // Only a root can survive: taking its root along would carry the rest of the tree (a whole canvas
  // for one control), and taking it out of its parent would leave it without what it works in.
  if (o.parent_) {
    Log::Warning("\"" + o.path() + "\" cannot survive scene loads: only a root object can", &o);
    return;
  }
  auto node = o.scene_->DetachRoot(&o);
  if (!node) return;
  node->SetSceneRecursive(surviving_.get());
  surviving_->roots_.push_back(std::move(node));
}

void Runtime::DestroyScene(Scene& s) {
  while (!s.roots_.empty()) DestroyNow(*s.roots_.back());
}

Scene& Runtime::ReplaceScenes(const std::string& name) {
  SceneBuilder builder;
  if (auto it = builders_.find(name); it != builders_.end())
    builder = it->second;
  else if (resolver_)
    builder = resolver_(name);
  if (!builder) throw ContentError("unknown scene \"" + name + "\"");

  // Built detached first: a scene that fails to build leaves the loaded ones as they were.
  auto fresh = std::make_unique<Scene>(name);
  builder(*fresh);

  std::vector<std::unique_ptr<Scene>> old;
  old.swap(scenes_);
  for (auto& s : old) {
    DestroyScene(*s);
    ProcessDestroys();
    const std::string old_name = s->name();
    auto listeners = unload_listeners_;
    for (auto& [id, fn] : listeners) fn(old_name);
  }
  old.clear();

  Scene& ref = *fresh;
  scenes_.push_back(std::move(fresh));
  ref.live_ = true;
  // A snapshot: a creation hook may move its own root into the surviving scene (or add roots).
  std::vector<Ref<SceneObject>> roots;
  roots.reserve(ref.roots_.size());
  for (const auto& r : ref.roots_) roots.emplace_back(r.get());
  for (const auto& r : roots)
    if (SceneObject* o = r.TryGet()) RefreshActivation(*o);
  return ref;
}

void Runtime::ProcessSceneLoads() {
  if (pending_load_delay_ < 0) return;
  if (pending_load_delay_ > 0) {
    --pending_load_delay_;
    return;
  }
  const std::string name = pending_load_;
  pending_load_.clear();
  pending_load_delay_ = -1;
  try {
    ReplaceScenes(name);
  } catch (const ContentError& e) {
    load_error_ = e.what();
    Log::Error(e.what());
  }
}

std::string Runtime::TakeLoadError() {
  std::string e;
  e.swap(load_error_);
  return e;
}

void Runtime::SetPaused(bool paused) {
  paused_ = paused;
  std::vector<Behaviour*> snapshot = live_;
  for (Behaviour* b : snapshot)
    if (Runnable(b)) Call(*b, "OnApplicationPause", [b, paused] { b->OnApplicationPause(paused); });
}

Component* FindFirstComponent(const std::function<bool(const Component&)>& match) {
  if (!Runtime::HasCurrent()) return nullptr;
  std::function<Component*(const SceneObject&)> visit = [&](const SceneObject& o) -> Component* {
    if (!o.activeSelf() || o.IsDestroyed()) return nullptr;
    for (const auto& c : o.components())
      if (!c->IsDestroyed() && match(*c)) return c.get();
    for (const auto& ch : o.children())
      if (Component* c = visit(*ch)) return c;
    return nullptr;
  };
  for (Scene* s : SceneManager::loadedScenes())
    for (const auto& r : s->roots())
      if (Component* c = visit(*r)) return c;
  return nullptr;
}

std::vector<Component*> FindComponentsOfType(const std::function<bool(const Component&)>& isType,
                                             bool firstOnly) {
  if (!Runtime::HasCurrent()) return {};
  return Runtime::Current().GetService<ComponentIndex>().Find(isType, firstOnly);
}

// Time and Application read the current runtime.
float Time::deltaTime() {
  if (!Runtime::HasCurrent()) return 0;
  Runtime& rt = Runtime::Current();
  return rt.in_fixed_ ? fixedDeltaTime() : rt.delta_;
}
float Time::unscaledDeltaTime() {
  return Runtime::HasCurrent() ? Runtime::Current().unscaled_delta_ : 0;
}
float Time::time() {
  if (!Runtime::HasCurrent()) return 0;
  Runtime& rt = Runtime::Current();
  return static_cast<float>(rt.in_fixed_ ? rt.fixed_time_ : rt.time_);
}
float Time::unscaledTime() {
  return Runtime::HasCurrent() ? static_cast<float>(Runtime::Current().unscaled_time_) : 0;
}
float Time::timeScale() {
  return Runtime::HasCurrent() ? Runtime::Current().time_scale_ : 1;
}
void Time::set_timeScale(float s) {
  Runtime::Current().time_scale_ = std::max(0.0f, s);
}
int Time::frameCount() {
  return Runtime::HasCurrent() ? Runtime::Current().frame_count_ : 0;
}
float Time::fixedTime() {
  return Runtime::HasCurrent() ? static_cast<float>(Runtime::Current().fixed_time_) : 0;
}
bool Time::inFixedTimeStep() {
  return Runtime::HasCurrent() && Runtime::Current().in_fixed_;
}

namespace {
struct ApplicationState : Service {
  int target_frame_rate = -1;
  bool is_editor = false;
  std::string content_path = "content";
};
ApplicationState& App() {
  return Runtime::State<ApplicationState>();
}
}  // namespace

int Application::targetFrameRate() {
  return App().target_frame_rate;
}
void Application::set_targetFrameRate(int fps) {
  App().target_frame_rate = fps;
}
bool Application::isEditor() {
  return App().is_editor;
}
void Application::set_isEditor(bool on) {
  App().is_editor = on;
}
bool Application::logEnabled() {
  return Log::enabled();
}
void Application::set_logEnabled(bool on) {
  Log::set_enabled(on);
}
const std::string& Application::contentPath() {
  return App().content_path;
}
void Application::set_contentPath(std::string dir) {
  App().content_path = std::move(dir);
}

}  // namespace engine
