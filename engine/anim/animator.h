#pragma once
// Keyframed animation: an animator plays named states, each a set of curves over time that drive
// transform channels, colours and activity of its object or of objects below it. A float parameter
// "Speed" (1 unless set) scales playback, together with the animator's own speed.
//
// Content: {"type": "Animator", "defaultState": "Idle", "states": [{"name": "Clear",
//   "loop": false, "next": "Idle", "curves": [{"path": "Mark", "property": "localScale.x",
//   "keys": [[0, 0], [0.3, 1.2], [0.5, 1]]}]}]}, or a controller resource: "controller":
//   "Animations/Clear" (a JSON file holding "states" and "defaultState").
//
// Properties: localPosition.{x,y,z}, localScale.{x,y,z}, localEulerAngles.{x,y,z},
// color.{r,g,b,a} (a UI graphic's colour, or the renderer's own material colour), active.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/runtime.h"
#include "engine/math/math.h"

namespace engine {

struct AnimationCurve {
  std::string path;           // below the animator's object; "" is the object itself
  std::string property;       // see above
  std::vector<Vector2> keys;  // (time, value), in increasing time; linear between keys

  // Before the first key the first value, after the last the last.
  float Evaluate(float time) const;
  float length() const { return keys.empty() ? 0 : keys.back().x; }
};

struct AnimatorState {
  std::string name;
  bool loop = false;
  float speed = 1;
  std::string next;  // played when a state that does not loop ends; "" stays on its last frame
  std::vector<AnimationCurve> curves;
  float length() const;
};

class AnimatorController {
 public:
  std::vector<AnimatorState> states;
  std::string defaultState;
  const AnimatorState* Find(const std::string& name) const;
  // A JSON controller file; null (with a warning) when malformed.
  static std::shared_ptr<AnimatorController> LoadFile(const std::string& file);
};

class Animator : public Behaviour {
 public:
  // Starts a state from its beginning (normalizedTime in 0..1 to start part-way). An unknown
  // name is reported once and changes nothing.
  void Play(const std::string& stateName, int layer = -1, float normalizedTime = 0);
  void SetFloat(const std::string& name, float value) { floats_[name] = value; }
  float GetFloat(const std::string& name) const;
  void SetBool(const std::string& name, bool value) { bools_[name] = value; }
  bool GetBool(const std::string& name) const;

  const std::string& currentStateName() const { return current_; }
  bool IsInState(const std::string& name) const { return current_ == name; }
  // Time into the current state over its length (past 1 once a state that does not loop ended).
  float normalizedTime() const;
  // A state is running and has not reached its end.
  bool isPlaying() const;

  // Moves the current state on by dt game seconds and applies its curves.
  void Advance(float dt);
  // The states this animator knows: the controller's, then the inline ones.
  const std::vector<AnimatorState>& states() const;

  void OnEnable() override;
  void OnDisable() override;

  // Content fields.
  std::string _controller;
  std::vector<AnimatorState> _states;
  std::string defaultState;
  float speed = 1;

 private:
  const AnimatorState* Find(const std::string& name) const;
  void Apply(const AnimatorState& s, float t);
  mutable std::vector<AnimatorState> merged_;
  mutable bool merged_ready_ = false;
  std::map<std::string, float> floats_;
  std::map<std::string, bool> bools_;
  std::string current_;
  float time_ = 0;
  bool ended_ = false;
};

namespace anim {
// Advances live animators and particle systems in the frame's animation phase.
class AnimService : public Service {
 public:
  AnimService();
  ~AnimService() override;
  void Add(Animator* a);
  void Remove(Animator* a);

 private:
  std::vector<Animator*> animators_;
  Runtime::HookId hook_ = 0;
};
}  // namespace anim

}  // namespace engine
