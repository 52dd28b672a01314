#pragma once
// Pointer events for UI elements: a press goes to the top-most raycast target under the pointer
// (then to the nearest handler at or above it); its release goes to the element that took the
// press, and a click follows when the release is over the same clickable element. Delivered in the
// frame's UI-events phase, after physics and before the updates.

#include <functional>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/math/math.h"

namespace engine {

class SceneObject;
class Graphic;
class Canvas;

struct PointerEventData {
  enum InputButton : int { Left = 0, Right = 1, Middle = 2 };
  InputButton button = Left;
  Vector2 position{0, 0};       // screen pixels
  Vector2 pressPosition{0, 0};  // where the press began
  SceneObject* pointerPress = nullptr;
  SceneObject* pointerCurrentRaycast = nullptr;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& e) = 0;
};

class EventSystem : public Service {
 public:
  EventSystem();
  ~EventSystem() override;

  static EventSystem& current();
  // True when a raycast target of an active canvas lies under the pointer.
  static bool IsPointerOverGameObject();

  // Raycast targets under a screen point, top-most first.
  std::vector<Graphic*> RaycastAll(Vector2 screenPoint) const;
  // Every enabled canvas, in drawing order (the last is drawn on top).
  std::vector<Canvas*> CanvasesInDrawOrder() const;
  // The graphics of a root canvas in drawing order.
  static std::vector<Graphic*> GraphicsOf(const Canvas& canvas);

  // The UI-events phase: reads engine::Input and delivers this frame's presses and releases.
  void Process();

  // Things drawn over every canvas (an ad on screen, the immediate-mode GUI) take the presses
  // they cover: those reach no UI element, and the pointer counts as over one.
  using Cover = std::function<bool(Vector2 screenPoint)>;
  int AddCover(Cover cover);
  void RemoveCover(int id);
  bool Covered(Vector2 screenPoint) const;

  // Canvases register while enabled.
  void Add(Canvas* c);
  void Remove(Canvas* c);

 private:
  std::vector<Canvas*> canvases_;
  struct Press {
    Ref<SceneObject> target;  // took the press (down handler, or the hit object)
    Ref<SceneObject> click;   // clickable element found at the press
    Vector2 position{0, 0};
  };
  Press presses_[3];
  std::vector<std::pair<int, Cover>> covers_;
  int next_cover_ = 1;
  Runtime::HookId hook_ = 0;
};

}  // namespace engine
