/*
 * Turns mouse button changes into pointer events for UI elements, once a frame. The constructor
 * hooks Process into the UI-events phase; Process finds the top element through RaycastAll, which
 * walks the enabled root canvases and their graphics from front to back. Canvases and covers are
 * lists that others register into, and a covered point yields no hit. What a press found is kept
 * per button in presses_ until its release, so the two may fall in different frames.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/gfx/camera.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/gui.h"
#include "engine/ui/rect_transform.h"

namespace engine {

EventSystem::EventSystem() {
  hook_ = Runtime::Current().AddHook(Phase::UIEvents, frame_order::ui_events::kEventSystem,
                                     [this] { Process(); });
}

EventSystem::~EventSystem() {
  // The hook's lambda holds this, so it has to be removed before the object is gone.
  if (Runtime::HasCurrent()) Runtime::Current().RemoveHook(hook_);
}

EventSystem& EventSystem::current() {
  return Runtime::Current().GetService<EventSystem>();
}

bool EventSystem::IsPointerOverGameObject() {
  const Vector3 p = Input::mousePosition();
  return current().Covered({p.x, p.y}) || !current().RaycastAll({p.x, p.y}).empty();
}

int EventSystem::AddCover(Cover cover) {
  // Ids count up from 1 and are not reused, so removing an old id again leaves later covers alone.
  covers_.emplace_back(next_cover_, std::move(cover));
  return next_cover_++;
}

void EventSystem::RemoveCover(int id) {
  std::erase_if(covers_, [id](const auto& c) { return c.first == id; });
}

bool EventSystem::Covered(Vector2 p) const {
  if (GUI::pointerCaptured()) return true;
  for (const auto& [id, cover] : covers_)
    if (cover(p)) return true;
  return false;
}

void EventSystem::Add(Canvas* c) {
  if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}

void EventSystem::Remove(Canvas* c) {
  std::erase(canvases_, c);
}

std::vector<Canvas*> EventSystem::CanvasesInDrawOrder() const {
  std::vector<Canvas*> out;
  for (Canvas* c : canvases_)
    if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
  // Scene canvases first, then overlays on top; within each by sorting order, then by creation.
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    const bool ao = a->renderMode == RenderMode::ScreenSpaceOverlay;
    const bool bo = b->renderMode == RenderMode::ScreenSpaceOverlay;
    // An overlay sorts after any other canvas whatever the orders say: a world canvas of order 9
    // still comes before an overlay of order 5.
    if (ao != bo) return !ao;
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->instance_id() < b->instance_id();
  });
  return out;
}

namespace {
// A pre-order walk: an object's own graphics come before its children's, so children end up on top
// of their parent and later siblings on top of earlier ones. An inactive object cuts off its whole
// subtree.
void Collect(const SceneObject& o, std::vector<Graphic*>& out) {
  if (!o.activeInHierarchy()) return;
  for (Graphic* g : o.GetComponents<Graphic>())
    if (g->isActiveAndEnabled()) out.push_back(g);
  for (const auto& ch : o.children()) Collect(*ch, out);
}
}  // namespace

std::vector<Graphic*> EventSystem::GraphicsOf(const Canvas& canvas) {
  std::vector<Graphic*> out;
  Collect(canvas.gameObject(), out);
  return out;
}

std::vector<Graphic*> EventSystem::RaycastAll(Vector2 screenPoint) const {
  std::vector<Graphic*> hits;
  auto canvases = CanvasesInDrawOrder();
  // Both lists are in drawing order, so walking them backwards puts the top-most hit first;
  // Process relies on that when it takes hits.front().
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    const Camera* cam = (*it)->eventCamera();
    // A camera canvas without a camera acts as an overlay; a world canvas needs one.
    if ((*it)->renderMode == RenderMode::WorldSpace && !cam) continue;
    auto graphics = GraphicsOf(**it);
    for (auto g = graphics.rbegin(); g != graphics.rend(); ++g) {
      if (!(*g)->raycastTarget) continue;
      RectTransform* r = (*g)->rectTransform();
      if (r && RectTransformUtility::RectangleContainsScreenPoint(*r, screenPoint, cam))
        hits.push_back(*g);
    }
  }
  return hits;
}

namespace {

// Climbs from o, itself included, to the nearest object with a usable H component. A disabled
// behaviour is passed over and the search goes on; a component that is not a Behaviour has no
// enabled state to check.
template <class H>
SceneObject* FindHandler(SceneObject* o) {
  for (; o; o = o->parent())
    for (const auto& c : o->components())
      if (dynamic_cast<H*>(c.get()) && !c->IsDestroyed()) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->isActiveAndEnabled()) continue;
        return o;
      }
  return nullptr;
}

template <class H, class F>
void Send(SceneObject* o, F&& f) {
  if (!o) return;
  // A copy: a handler may change the object's components.
  std::vector<Ref<Component>> comps;
  for (const auto& c : o->components()) comps.emplace_back(c.get());
  for (auto& r : comps) {
    // When TryGet gives null the dynamic_cast does too, and the entry is skipped.
    Component* c = r.TryGet();
    auto* h = dynamic_cast<H*>(c);
    if (!h) continue;
    auto* b = dynamic_cast<Behaviour*>(c);
    // Checked just before the call, not while copying, because an earlier handler in this loop may
    // have disabled this one.
    if (b && !b->isActiveAndEnabled()) continue;
    if (b)
      Runtime::Current().Call(*b, "pointer event", [&] { f(*h); });
    else
      f(*h);
  }
}

}  // namespace

void EventSystem::Process() {
  const Vector3 m = Input::mousePosition();
  const Vector2 pos{m.x, m.y};
  std::vector<Graphic*> hits;
  bool hits_ready = false;
  // The raycast is put off until a button needs it and then shared by all three, so it runs at
  // most once a frame and not at all while no button changes.
  auto top = [&]() -> SceneObject* {
    if (!hits_ready) {
      if (!Covered(pos)) hits = RaycastAll(pos);
      hits_ready = true;
    }
    return hits.empty() ? nullptr : &hits.front()->gameObject();
  };
  for (int b = 0; b < 3; ++b) {
    const bool down = Input::GetMouseButtonDown(b), up = Input::GetMouseButtonUp(b);
    if (!down && !up) continue;
    PointerEventData e;
    e.button = static_cast<PointerEventData::InputButton>(b);
    e.position = pos;
    if (down) {
      SceneObject* hit = top();
      e.pointerCurrentRaycast = hit;
      e.pressPosition = pos;
      SceneObject* target = FindHandler<IPointerDownHandler>(hit);
      SceneObject* click = FindHandler<IPointerClickHandler>(hit);
      // Without a down handler the clickable element stands in as the target, so an element that
      // handles just clicks still becomes pointerPress and is offered the release. The press is
      // stored before the handler runs.
      presses_[b] = Press{Ref<SceneObject>(target ? target : click), Ref<SceneObject>(click), pos};
      e.pointerPress = presses_[b].target.TryGet();
      Send<IPointerDownHandler>(target, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    }
    // A press and release in the same frame pass through both branches in this order, so the
    // release finds the press stored just above.
    if (up) {
      Press press = presses_[b];
      presses_[b] = Press{};
      SceneObject* hit = top();
      e.pointerCurrentRaycast = hit;
      e.pressPosition = press.position;
      e.pointerPress = press.target.TryGet();
      Send<IPointerUpHandler>(press.target.TryGet(),
                              [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
      SceneObject* click = press.click.TryGet();
      // Compares handlers, not the graphics hit: pressing on a button's label and releasing on its
      // background both climb to the same button, which counts as a click.
      if (click && FindHandler<IPointerClickHandler>(hit) == click)
        Send<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    }
  }
}

}  // namespace engine
