/*
 * Plays a JSON list of timed input steps into the engine's input feed. FromFile and FromJson check
 * the whole list before anything runs, and Install adds a hook in the input phase that calls Feed
 * for each frame. Feed releases what the frame before pressed, then presses what is due now,
 * asking Resolve for the screen point. Names and positions are looked up at that moment, so a step
 * meets objects where they are when it runs, and a missing one throws ScriptError during the run.
 */
#include "app/script.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/state_dump.h"
#include "engine/core/scene.h"
#include "engine/core/type_registry.h"
#include "engine/gfx/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace torvane::app {

using engine::Vector2;
using nlohmann::json;

namespace {

engine::KeyCode ParseKey(const std::string& name) {
  if (name.size() == 1) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    // Letters and digits have key codes equal to their lower-case characters, so "Q" and "q" both
    // give the code of q.
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return static_cast<engine::KeyCode>(c);
  }
  static const std::pair<const char*, engine::KeyCode> named[] = {
      {"Space", engine::KeyCode::Space},
      {"Escape", engine::KeyCode::Escape},
      {"Return", engine::KeyCode::Return},
      {"F2", engine::KeyCode::F2},
      {"F11", engine::KeyCode::F11}};
  for (const auto& [n, k] : named)
    if (name == n) return k;
  // None marks an unknown name, and FromJson turns it into an error. The longer names must match
  // exactly, including case.
  return engine::KeyCode::None;
}

Vector2 ReadPoint(const json& v, const std::string& where) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
    throw ScriptError(where + ": expected [x, y]");
  return {v[0].get<float>(), v[1].get<float>()};
}

void Collect(engine::SceneObject& o, const std::string& name,
             std::vector<engine::SceneObject*>& out) {
  // Gathers every match in the tree, the starting object included, so that the caller can tell a
  // unique name from an ambiguous one.
  if (o.name() == name) out.push_back(&o);
  for (const auto& c : o.children()) Collect(*c, name, out);
}

}  // namespace

ScriptProjection DefaultProjection() {
  ScriptProjection p;
  p.worldToScreen = [](engine::Vector3 world) -> std::optional<Vector2> {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return std::nullopt;
    const engine::Vector3 s = cam->WorldToScreenPoint(world);
    return Vector2{s.x, s.y};
  };
  p.uiCenter = [](engine::SceneObject& o) -> std::optional<Vector2> {
    auto* rect = o.GetComponent<engine::RectTransform>();
    if (!rect) return std::nullopt;
    const auto corners = rect->GetWorldCorners();
    // The middle of two opposite corners is the centre: (0, 0) and (200, 100) give (100, 50).
    const engine::Vector3 c = (corners[0] + corners[2]) * 0.5f;
    engine::Canvas* canvas = rect->rootCanvas();
    // On an overlay canvas, or without a canvas, the corners are used as screen pixels directly.
    // Otherwise the centre is projected through the canvas's own camera, or the main camera if it
    // has none.
    if (canvas && canvas->renderMode != engine::RenderMode::ScreenSpaceOverlay) {
      const engine::Camera* cam =
          canvas->worldCamera ? canvas->worldCamera.Get() : engine::Camera::main();
      if (!cam) return std::nullopt;
      const engine::Vector3 s = cam->WorldToScreenPoint(c);
      return Vector2{s.x, s.y};
    }
    return Vector2{c.x, c.y};
  };
  return p;
}

Script Script::FromFile(const std::string& file) {
  std::ifstream in(file);
  if (!in) throw ScriptError(file + ": cannot open the script");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  json j;
  try {
    j = engine::ParseJson(text, file);
  } catch (const engine::ContentError& e) {
    // Rethrown as ScriptError, so that a caller has one type to catch for a file that cannot be
    // opened, parsed or understood.
    throw ScriptError(e.what());
  }
  return FromJson(j, file);
}

Script Script::FromJson(const json& j, const std::string& file) {
  Script s;
  s.file_ = file;
  if (!j.is_object() || !j.contains("steps") || !j["steps"].is_array())
    throw ScriptError(file + ": expected {\"steps\": [...]}");
  const json& steps = j["steps"];
  for (size_t i = 0; i < steps.size(); ++i) {
    const std::string where = file + ": steps/" + std::to_string(i);
    const json& st = steps[i];
    if (!st.is_object()) throw ScriptError(where + ": expected an object");
    ScriptStep step;
    auto f = st.find("frame");
    // Far beyond any run, and far enough from the largest int that frame arithmetic never wraps.
    constexpr long long kLastFrame = 100'000'000;
    if (f == st.end() || !f->is_number_integer() || f->get<long long>() < 1 ||
        f->get<long long>() > kLastFrame)
      throw ScriptError(where + ": \"frame\" must be a whole number from 1 to " +
                        std::to_string(kLastFrame));
    step.frame = static_cast<int>(f->get<long long>());
    // Counts the kinds found in this step. One with both tap and key fills the fields twice, but
    // the count of 2 refuses it below, as does 0.
    int kinds = 0;
    if (auto t = st.find("tap"); t != st.end()) {
      if (!t->is_string() || t->get<std::string>().empty())
        throw ScriptError(where + "/tap: expected an object name");
      step.kind = ScriptStep::Kind::Tap;
      step.target = t->get<std::string>();
      ++kinds;
    }
    if (auto t = st.find("click"); t != st.end()) {
      if (!t->is_string() || t->get<std::string>().empty())
        throw ScriptError(where + "/click: expected an object name");
      step.kind = ScriptStep::Kind::Click;
      step.target = t->get<std::string>();
      ++kinds;
    }
    if (auto t = st.find("tapWorld"); t != st.end()) {
      step.kind = ScriptStep::Kind::TapWorld;
      step.point = ReadPoint(*t, where + "/tapWorld");
      ++kinds;
    }
    if (auto t = st.find("tapScreen"); t != st.end()) {
      step.kind = ScriptStep::Kind::TapScreen;
      step.point = ReadPoint(*t, where + "/tapScreen");
      ++kinds;
    }
    if (auto t = st.find("key"); t != st.end()) {
      if (!t->is_string()) throw ScriptError(where + "/key: expected a key name such as \"Q\"");
      step.kind = ScriptStep::Kind::Key;
      step.key = ParseKey(t->get<std::string>());
      if (step.key == engine::KeyCode::None)
        throw ScriptError(where + "/key: unknown key \"" + t->get<std::string>() + "\"");
      ++kinds;
    }
    if (kinds != 1)
      throw ScriptError(where + ": expected exactly one of tap, tapWorld, tapScreen, key, click");
    s.steps_.push_back(step);
  }
  return s;
}

int Script::lastFrame() const {
  int last = 0;
  // Counts the frame after each step, where its release is fed: a last step at frame 10 gives 11.
  // An empty script gives 0.
  for (const auto& s : steps_) last = std::max(last, s.frame + 1);
  return last;
}

engine::SceneObject* FindScriptObject(const std::string& name) {
  // A piece's uid names it wherever it has travelled since.
  if (engine::SceneObject* piece = FindPieceByUid(name)) return piece;
  const auto scenes = engine::SceneManager::loadedScenes();
  // A name with a slash is a path, tried in each scene and then below each root; the first match
  // wins. Only plain names are checked for duplicates.
  if (name.find('/') != std::string::npos) {
    for (engine::Scene* sc : scenes) {
      if (engine::SceneObject* o = sc->Find(name)) return o;
      for (const auto& root : sc->roots())
        if (engine::Transform* t = root->transform().Find(name)) return &t->gameObject();
    }
    return nullptr;
  }
  std::vector<engine::SceneObject*> found;
  for (engine::Scene* sc : scenes)
    for (const auto& root : sc->roots()) Collect(*root, name, found);
  if (found.size() > 1)
    throw ScriptError("\"" + name + "\" names " + std::to_string(found.size()) +
                      " objects; give its path");
  return found.empty() ? nullptr : found.front();
}

Vector2 Script::Resolve(const ScriptStep& s) const {
  const std::string where = file_ + ": frame " + std::to_string(s.frame);
  switch (s.kind) {
    case ScriptStep::Kind::TapScreen:
      return s.point;
    case ScriptStep::Kind::TapWorld: {
      // The script gives only x and y; the point is taken at z = 0.
      auto p = projection_.worldToScreen ? projection_.worldToScreen({s.point.x, s.point.y, 0})
                                         : std::nullopt;
      if (!p) throw ScriptError(where + ": no main camera to see the world point through");
      return *p;
    }
    case ScriptStep::Kind::Tap:
    case ScriptStep::Kind::Click: {
      engine::SceneObject* o = nullptr;
      try {
        o = FindScriptObject(s.target);
      } catch (const ScriptError& e) {
        // Adds the file and the frame to the message, which the lookup does not know.
        throw ScriptError(where + ": " + e.what());
      }
      if (!o) throw ScriptError(where + ": no object named \"" + s.target + "\"");
      std::optional<Vector2> p;
      if (s.kind == ScriptStep::Kind::Click) {
        p = projection_.uiCenter ? projection_.uiCenter(*o) : std::nullopt;
        if (!p) throw ScriptError(where + ": \"" + s.target + "\" is not a UI element");
      } else {
        p = projection_.worldToScreen ? projection_.worldToScreen(o->transform().position())
                                      : std::nullopt;
        if (!p) throw ScriptError(where + ": no main camera to see \"" + s.target + "\" through");
      }
      return *p;
    }
    case ScriptStep::Kind::Key:
      break;
  }
  // Reached only for key steps, which have no point; Feed handles those before it would call this.
  return {0, 0};
}

void Script::Feed(int frame) {
  // Releases first, so that a step in the frame after another presses again.
  for (const auto& s : steps_) {
    // A press lasts one frame: a step at frame 5 is released at 6. If another tap is due at 6, the
    // release comes first and the button goes down anew.
    if (s.frame + 1 != frame) continue;
    if (s.kind == ScriptStep::Kind::Key)
      engine::InputFeed::SetKey(s.key, false);
    else
      engine::InputFeed::SetMouseButton(0, false);
  }
  for (const auto& s : steps_) {
    if (s.frame != frame) continue;
    if (s.kind == ScriptStep::Kind::Key) {
      engine::InputFeed::SetKey(s.key, true);
      continue;
    }
    // Moved before the button goes down, so that the press happens at the new point. If the target
    // cannot be resolved, the throw comes before any press.
    engine::InputFeed::MoveMouse(Resolve(s));
    engine::InputFeed::SetMouseButton(0, true);
  }
}

engine::Runtime::HookId Script::Install(engine::Runtime& rt) {
  // The hook holds a pointer to this script, which must stay in place for as long as the hook can
  // run. It feeds the frame count plus one, so steps for frame 1 go in while the count is still 0.
  return rt.AddHook(engine::Phase::Input, engine::frame_order::input::kScripted,
                    [this] { Feed(engine::Time::frameCount() + 1); });
}

}  // namespace torvane::app
