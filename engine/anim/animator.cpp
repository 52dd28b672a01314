/*
 * Samples keyframe curves and writes the results into transforms, colours and active flags. Once a
 * frame the service's hook advances the registered animators: each moves its clock, wraps or ends
 * its state, then evaluates the curves at the new time. States come from a controller resource and
 * from inline content, merged on first use. Animators register when enabled and unregister when
 * disabled, so the hook passes over a disabled one and its clock keeps its place.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/core/field_codec.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/render/renderers.h"
#include "engine/ui/graphic.h"

namespace engine {

float AnimationCurve::Evaluate(float t) const {
  if (keys.empty()) return 0;
  if (t <= keys.front().x) return keys.front().y;
  if (t >= keys.back().x) return keys.back().y;
  // Finds the first key later than t. The returns above leave t strictly inside the key range, so
  // there is a key on both sides. With keys (0, 0), (0.3, 1.2), (0.5, 1) and t = 0.4 the pair is
  // the last two: 1.2 - 0.2 * 0.1 / 0.2 = 1.1.
  auto it = std::upper_bound(keys.begin(), keys.end(), t,
                             [](float v, const Vector2& k) { return v < k.x; });
  const Vector2 b = *it, a = *(it - 1);
  const float span = b.x - a.x;
  return span > 0 ? a.y + (b.y - a.y) * (t - a.x) / span : b.y;
}

// The longest curve sets the length; shorter ones hold their last value until it ends. Without
// curves it is 0.
float AnimatorState::length() const {
  float l = 0;
  for (const auto& c : curves) l = std::max(l, c.length());
  return l;
}

const AnimatorState* AnimatorController::Find(const std::string& name) const {
  for (const auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

std::shared_ptr<AnimatorController> AnimatorController::LoadFile(const std::string& file) {
  try {
    const Json j = Json::parse(std::ifstream(file));
    if (!j.is_object() || !j.contains("states")) return nullptr;
    auto c = std::make_shared<AnimatorController>();
    ReadContext ctx;
    ctx.file = file;
    ReadContext::Scope scope(ctx, "states");
    Codec<std::vector<AnimatorState>>::Read(j.at("states"), c->states, ctx);
    if (j.contains("defaultState")) c->defaultState = j.at("defaultState").get<std::string>();
    return c;
  } catch (const std::exception& e) {
    // An exception from parsing or reading ends here, so the caller gets null and not a half-read
    // controller.
    Log::Warning(file + ": not an animation controller (" + e.what() + ")");
    return nullptr;
  }
}

const std::vector<AnimatorState>& Animator::states() const {
  if (!merged_ready_) {
    // Set before loading, so a controller that cannot be found is reported once and not looked up
    // again. Later edits to the content fields go unseen, and pointers from Find stay valid
    // because the list is not rebuilt.
    merged_ready_ = true;
    merged_.clear();
    if (!_controller.empty()) {
      if (auto c = Resources::Load<AnimatorController>(_controller))
        merged_ = c->states;
      else
        Log::Warning("Animator on \"" + gameObject().name() + "\": no controller \"" + _controller +
                     "\"");
    }
    // Find takes the first match, so a controller's state hides an inline one of the same name.
    merged_.insert(merged_.end(), _states.begin(), _states.end());
  }
  return merged_;
}

const AnimatorState* Animator::Find(const std::string& name) const {
  for (const auto& s : states())
    if (s.name == name) return &s;
  return nullptr;
}

void Animator::Play(const std::string& name, int, float normalizedTime) {
  const AnimatorState* s = Find(name);
  if (!s) {
    Log::Warning("Animator on \"" + gameObject().name() + "\": no state \"" + name + "\"");
    return;
  }
  current_ = name;
  // Starting at 0.5 in a state 0.8 s long sets the clock to 0.4. The pose is applied at once, not
  // at the next Advance.
  time_ = std::clamp(normalizedTime, 0.0f, 1.0f) * s->length();
  ended_ = false;
  Apply(*s, time_);
}

float Animator::GetFloat(const std::string& name) const {
  auto it = floats_.find(name);
  // Advance multiplies by "Speed", so a default of 0 would freeze every animator on which it was
  // not set.
  return it == floats_.end() ? (name == "Speed" ? 1.0f : 0.0f) : it->second;
}

bool Animator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

float Animator::normalizedTime() const {
  const AnimatorState* s = current_.empty() ? nullptr : Find(current_);
  if (!s) return 0;
  const float l = s->length();
  // A state without length has no fraction to report: 0 until Advance ends it, then 1.
  return l > 0 ? time_ / l : (ended_ ? 1.0f : 0.0f);
}

bool Animator::isPlaying() const {
  return !current_.empty() && !ended_;
}

void Animator::Advance(float dt) {
  if (current_.empty()) return;
  const AnimatorState* s = Find(current_);
  if (!s) return;
  const float rate = speed * GetFloat("Speed") * s->speed;
  const float len = s->length();
  if (!ended_) time_ += dt * rate;
  if (s->loop && len > 0) {
    // The remainder carries over, so the loop keeps its rhythm: with length 0.5, time 0.53
    // continues at 0.03. Playing backwards, fmod keeps the minus sign, and adding the length turns
    // -0.1 into 0.4.
    time_ = std::fmod(time_, len);
    if (time_ < 0) time_ += len;
  } else if (time_ >= len || (rate < 0 && time_ <= 0)) {
    // Reached by states that do not loop and by looping ones of zero length, which end on their
    // first Advance.
    time_ = std::clamp(time_, 0.0f, len);
    if (!ended_) {
      // The final pose is written once. Later calls return without touching the objects as long as
      // the rate keeps its sign.
      ended_ = true;
      Apply(*s, time_);
      if (!s->next.empty() && Find(s->next)) {
        // The next state starts at 0, without this one's overshoot. Play does not move the clock,
        // so states that name each other as next change at most once per call.
        Play(s->next);
        return;
      }
    }
    return;
  }
  Apply(*s, time_);
}

void Animator::Apply(const AnimatorState& s, float t) {
  for (const auto& c : s.curves) {
    Transform* tr = c.path.empty() ? &transform() : transform().Find(c.path);
    if (!tr) continue;
    const float v = c.Evaluate(t);
    const auto dot = c.property.find('.');
    // "localScale.x" splits into "localScale" and 'x'. "active" has no dot, so substr takes the
    // whole name.
    const std::string group = c.property.substr(0, dot);
    const char axis = dot == std::string::npos ? '\0' : c.property[dot + 1];
    // Changes one channel of the current value, so separate curves for x and y combine instead of
    // overwriting each other.
    auto set = [&](Vector3 cur) {
      if (axis == 'x') cur.x = v;
      if (axis == 'y') cur.y = v;
      if (axis == 'z') cur.z = v;
      return cur;
    };
    if (group == "localPosition") {
      tr->set_localPosition(set(tr->localPosition()));
    } else if (group == "localScale") {
      tr->set_localScale(set(tr->localScale()));
    } else if (group == "localEulerAngles") {
      tr->set_localEulerAngles(set(tr->localEulerAngles()));
    } else if (group == "active") {
      // Keys are joined linearly, so a curve from 0 to 1 switches the object on just past halfway.
      tr->gameObject().SetActive(v > 0.5f);
    } else if (group == "color") {
      auto apply = [&](Color& col) {
        if (axis == 'r') col.r = v;
        if (axis == 'g') col.g = v;
        if (axis == 'b') col.b = v;
        if (axis == 'a') col.a = v;
      };
      if (auto* g = tr->gameObject().GetComponent<Graphic>())
        apply(g->color);
      else if (auto* r = tr->gameObject().GetComponent<Renderer>())
        apply(r->material().color);
    }
  }
}

// The first name that is not empty wins: the animator's own default, the controller's, then the
// first known state. An animator enabled again still has a current state and resumes it.
void Animator::OnEnable() {
  Runtime::Current().GetService<anim::AnimService>().Add(this);
  if (current_.empty()) {
    std::string first = defaultState;
    if (first.empty() && !_controller.empty())
      if (auto c = Resources::Load<AnimatorController>(_controller)) first = c->defaultState;
    if (first.empty() && !states().empty()) first = states().front().name;
    if (!first.empty()) Play(first);
  }
}

void Animator::OnDisable() {
  if (auto* s = Runtime::Current().FindService<anim::AnimService>()) s->Remove(this);
}

namespace anim {

AnimService::AnimService() {
  hook_ = Runtime::Current().AddHook(Phase::Animate, frame_order::animate::kAnimators, [this] {
    const float dt = Time::deltaTime();
    // Advancing can switch objects on or off and so change the list during the loop. The copy
    // keeps the iteration valid, and the lookup skips animators removed earlier in this pass,
    // whose pointers may be dead.
    auto copy = animators_;
    for (Animator* a : copy)
      if (std::find(animators_.begin(), animators_.end(), a) != animators_.end())
        Runtime::Current().Call(*a, "Animator", [a, dt] { a->Advance(dt); });
  });
}

AnimService::~AnimService() {
  // The hook captures this service, so it must not outlive it.
  if (Runtime::HasCurrent()) Runtime::Current().RemoveHook(hook_);
}

void AnimService::Add(Animator* a) {
  // A second entry would advance the animator twice per frame.
  if (std::find(animators_.begin(), animators_.end(), a) == animators_.end())
    animators_.push_back(a);
}

void AnimService::Remove(Animator* a) {
  std::erase(animators_, a);
}

}  // namespace anim

namespace {
// Initialised for its side effect: the loader is registered during static initialisation.
[[maybe_unused]] const bool kLoader = [] {
  Resources::RegisterLoader<AnimatorController>({".json"}, &AnimatorController::LoadFile);
  return true;
}();
}  // namespace

}  // namespace engine

using namespace engine;
TORVANE_TYPE(AnimationCurve, "AnimationCurve") {
  t.Field("path", &AnimationCurve::path);
  t.Field("property", &AnimationCurve::property);
  t.Field("keys", &AnimationCurve::keys);
}
TORVANE_TYPE(AnimatorState, "AnimatorState") {
  t.Field("name", &AnimatorState::name);
  t.Field("loop", &AnimatorState::loop);
  t.Field("speed", &AnimatorState::speed);
  t.Field("next", &AnimatorState::next);
  t.Field("curves", &AnimatorState::curves);
}
// Content files use these keys, so renaming one breaks them; two differ from their member names.
TORVANE_TYPE(Animator, "Animator") {
  t.Field("controller", &Animator::_controller);
  t.Field("states", &Animator::_states);
  t.Field("defaultState", &Animator::defaultState);
  t.Field("speed", &Animator::speed);
}
