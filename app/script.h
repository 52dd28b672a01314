#pragma once
// Timed input for scripted runs: taps on named objects, world or screen points, UI clicks and key
// presses, fed through engine::InputFeed so they travel the same path as the window's events.
//
//   {"steps": [{"frame": 30, "tap": "Layer0/PlateA/Piece2"}, {"frame": 40, "tapWorld": [1.5, -2]},
//              {"frame": 50, "tapScreen": [540, 960]}, {"frame": 60, "key": "Q"},
//              {"frame": 90, "click": "GameOverButton"}]}
//
// A step's frame is the frame (Time::frameCount() during it) in which the game sees the press; the
// release follows in the next frame.

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/math/math.h"

namespace torvane::app {

// A bad script file or a step naming nothing that exists; the message is one line naming the file.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ScriptStep {
  enum class Kind { Tap, TapWorld, TapScreen, Key, Click };
  int frame = 0;
  Kind kind = Kind::Tap;
  std::string target;  // Tap and Click: an object path below a root, or a unique object name
  engine::Vector2 point{0, 0};  // TapWorld: world x, y; TapScreen: pixels
  engine::KeyCode key = engine::KeyCode::None;
};

// How points are found on screen; the defaults use the main camera and the UI's rectangles.
struct ScriptProjection {
  // A world point in screen pixels, or nothing when there is no main camera.
  std::function<std::optional<engine::Vector2>(engine::Vector3)> worldToScreen;
  // The centre of a UI element in screen pixels, or nothing when the object is not a UI element.
  std::function<std::optional<engine::Vector2>(engine::SceneObject&)> uiCenter;
};
ScriptProjection DefaultProjection();

class Script {
 public:
  static Script FromFile(const std::string& file);
  static Script FromJson(const nlohmann::json& j, const std::string& file);

  const std::vector<ScriptStep>& steps() const { return steps_; }
  // The last frame in which the script still changes input (a release).
  int lastFrame() const;

  // Feeds the input of the given frame. Call it in the input phase before InputFeed::BeginFrame;
  // throws ScriptError when a step names nothing that exists.
  void Feed(int frame);
  // Registers Feed on the runtime's input phase, ahead of the input state's own hook (in either
  // order of installation). A step naming nothing that exists throws ScriptError out of
  // Runtime::Step; the runner reports it and exits with status 2.
  engine::Runtime::HookId Install(engine::Runtime& rt);

  void set_projection(ScriptProjection p) { projection_ = std::move(p); }

 private:
  engine::Vector2 Resolve(const ScriptStep& s) const;
  std::string file_;
  std::vector<ScriptStep> steps_;
  ScriptProjection projection_ = DefaultProjection();
};

// The object a script names: a path below a root object of a loaded scene (or from a root), or
// else (a name without a slash) a unique object name. Inactive objects count. nullptr when there is
// none; throws ScriptError when a bare name matches several objects.
engine::SceneObject* FindScriptObject(const std::string& name);

}  // namespace torvane::app
