/*
 * Shows a waypoint graph as coloured discs and arrows and lets the player click two waypoints to
 * run an A* search between them. OnStart gathers the waypoints and builds the link meshes once.
 * After that a click passes from OnUpdate through WayPointAt and Pick to Search, which sets route_
 * and label_text_ and leaves Redraw to show them. points_ and discs_ run in parallel, so index i
 * must mean the same waypoint in both.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/field_codec.h"
#include "engine/core/scene_object.h"
#include "engine/gfx/camera.h"
#include "engine/input/input.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "game/pathfinding/pathfinding.h"

namespace Torvane {

namespace {

using engine::Vector3;
using Olvek::WayPoint;

// Shared by the disc scale, the inset of the arrow ends and the click reach, so changing it moves
// all three together.
constexpr float kRadius = 0.32f;
constexpr engine::Color kPoint{0.84f, 0.87f, 0.91f, 1};
constexpr engine::Color kStart{0.30f, 0.78f, 0.47f, 1};
constexpr engine::Color kEnd{0.91f, 0.33f, 0.29f, 1};
constexpr engine::Color kOnRoute{0.97f, 0.77f, 0.26f, 1};
constexpr engine::Color kTwoWay{0.50f, 0.62f, 0.80f, 1};
constexpr engine::Color kOneWay{0.90f, 0.58f, 0.28f, 1};

const char* StateName(Olvek::AStar::SearchStateType s) {
  switch (s) {
    case Olvek::AStar::SearchStateType::None:
      return "None";
    case Olvek::AStar::SearchStateType::Searching:
      return "Searching";
    case Olvek::AStar::SearchStateType::Completed:
      return "Completed";
    case Olvek::AStar::SearchStateType::Incomplete:
      return "Incomplete";
    case Olvek::AStar::SearchStateType::Error:
      return "Error";
  }
  return "?";
}

// A null target would match an empty reference, so callers pass a real waypoint.
bool Lists(const WayPoint& from, const WayPoint* to) {
  for (const auto& r : from.Relations())
    if (r.TryGet() == to) return true;
  return false;
}

// Arrows in the XY plane, gathered into one mesh: a shaft between the discs and a head at each
// end that the link goes to.
class ArrowMesh {
 public:
  // With a at x = 0, b at x = 2 and a head at b only, the shaft runs from 0.32 to 1.40 and the
  // head's tip sits at 1.68. The head's half-width is at least 0.15: width 0.06 gets 0.15, width
  // 0.13 gets 0.208.
  void Add(Vector3 a, Vector3 b, float width, bool head_at_a, bool head_at_b) {
    Vector3 d = b - a;
    d.z = 0;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    // Below 0.69 the discs leave no room for an arrow. The early return also keeps the division
    // below away from a zero length.
    if (len < 2 * kRadius + 0.05f) return;
    d /= len;
    const Vector3 side{-d.y, d.x, 0};
    const float head = 0.28f, head_w = std::max(0.15f, width * 1.6f);
    Vector3 from = a + d * kRadius, to = b - d * kRadius;
    const Vector3 tip_a = from, tip_b = to;
    if (head_at_a) from += d * head;
    if (head_at_b) to -= d * head;
    Quad(from - side * (width / 2), to - side * (width / 2), to + side * (width / 2),
         from + side * (width / 2));
    if (head_at_b) Triangle(tip_b, to + side * head_w, to - side * head_w);
    // The signs of side are swapped compared with the head at b, so that both heads and the shaft
    // wind the same way.
    if (head_at_a) Triangle(tip_a, from - side * head_w, from + side * head_w);
  }
  // Flattens every vertex to one depth, so the z of the waypoints never matters. With no arrows
  // added it yields an empty mesh, which is how Redraw wipes an old route.
  std::shared_ptr<engine::Mesh> Build(float z) {
    auto m = std::make_shared<engine::Mesh>();
    m->name = "Links";
    for (Vector3& v : v_) v.z = z;
    m->set_vertices(v_);
    m->set_normals(std::vector<Vector3>(v_.size(), Vector3{0, 0, -1}));
    m->set_uv(std::vector<engine::Vector2>(v_.size(), engine::Vector2{0, 0}));
    m->set_triangles(t_);
    return m;
  }

 private:
  void Triangle(Vector3 a, Vector3 b, Vector3 c) {
    // Taken before the insert, so the indices point at the vertices about to be added.
    const auto base = static_cast<std::uint32_t>(v_.size());
    v_.insert(v_.end(), {a, b, c});
    t_.insert(t_.end(), {base, base + 1, base + 2});
  }
  void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    const auto base = static_cast<std::uint32_t>(v_.size());
    v_.insert(v_.end(), {a, b, c, d});
    t_.insert(t_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  std::vector<Vector3> v_;
  std::vector<std::uint32_t> t_;
};

engine::MeshFilter& MeshObject(engine::Transform& parent, const std::string& name,
                               engine::Color colour) {
  engine::SceneObject& o = engine::CreateObject(name, &parent);
  auto& f = o.AddComponent<engine::MeshFilter>();
  auto& r = o.AddComponent<engine::MeshRenderer>();
  auto m = std::make_shared<engine::Material>("Unlit");
  m->color = colour;
  r.set_sharedMaterial(m);
  return f;
}

}  // namespace

void WaypointDemo::OnStart() {
  points_ = gameObject().GetComponentsInChildren<WayPoint>();
  for (WayPoint* w : points_) {
    engine::SceneObject& o = engine::CreateObject("Disc", &w->transform());
    o.transform().set_localScale({2 * kRadius, 2 * kRadius, 2 * kRadius});
    o.AddComponent<engine::MeshFilter>().primitive = "Sphere";
    auto& r = o.AddComponent<engine::MeshRenderer>();
    // A material for each disc, because Redraw gives the discs different colours.
    r.set_sharedMaterial(std::make_shared<engine::Material>("Unlit"));
    discs_.push_back(&r);
  }
  // Every link once: a pair listed both ways is one two-way arrow.
  ArrowMesh two_way, one_way;
  for (WayPoint* a : points_)
    for (const auto& ref : a->Relations()) {
      WayPoint* b = ref.TryGet();
      // Skips empty references and links from a waypoint to itself.
      if (!b || b == a) continue;
      const bool back = Lists(*b, a);
      // A mutual pair turns up twice, once from each side. Comparing addresses keeps exactly one
      // of the two visits; which one does not matter, since the arrow has a head at both ends.
      if (back && b < a) continue;
      (back ? two_way : one_way)
          .Add(a->transform().position(), b->transform().position(), 0.06f, back, true);
    }
  MeshObject(transform(), "TwoWayLinks", kTwoWay).set_sharedMesh(two_way.Build(0.1f));
  MeshObject(transform(), "OneWayLinks", kOneWay).set_sharedMesh(one_way.Build(0.1f));
  // Created before the first Search or Redraw, because Redraw puts the route's arrows into it.
  route_links_ = &MeshObject(transform(), "RouteLinks", kOnRoute);
  if (_start && _end) {
    Search();
  } else {
    label_text_ = "Click a waypoint to start from, then one to go to";
    Redraw();
  }
}

// The camera is framed before the click is read, so the click is converted with the view set in
// this frame.
void WaypointDemo::OnUpdate() {
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return;
  // Keep every waypoint in view, with room above for the label, whatever the window's shape.
  if (cam->orthographic() && !points_.empty()) {
    Vector3 lo = points_[0]->transform().position(), hi = lo;
    for (WayPoint* w : points_) {
      lo = glm::min(lo, w->transform().position());
      hi = glm::max(hi, w->transform().position());
    }
    const float half_w = (hi.x - lo.x) / 2 + 1, half_h = (hi.y - lo.y) / 2 + 1;
    // The size is half the view's height, so the width is divided by the aspect to compare.
    // Waypoints spanning 8 by 4 give half_w 5 and half_h 3: at aspect 2 the height decides (3.8),
    // at aspect 1 the width does (5). The floor of 0.1 guards against a collapsed window.
    const float size = std::max(half_h + 0.8f, half_w / std::max(cam->aspect(), 0.1f));
    cam->set_orthographicSize(size);
    Vector3 at = cam->transform().position();
    at.x = (lo.x + hi.x) / 2;
    at.y = (lo.y + hi.y) / 2 + 0.4f;
    cam->transform().set_position(at);
  }
  if (!engine::Input::GetMouseButtonDown(0)) return;
  if (WayPoint* w = WayPointAt(cam->ScreenToWorldPoint(engine::Input::mousePosition()))) Pick(w);
}

// Returns the nearest waypoint within 0.52 of the point in the XY plane, or null. best_d holds a
// squared distance and shrinks with each hit, so a later waypoint must be at least as close to
// win.
WayPoint* WaypointDemo::WayPointAt(Vector3 world) const {
  WayPoint* best = nullptr;
  float best_d = (kRadius + 0.2f) * (kRadius + 0.2f);
  for (WayPoint* w : points_) {
    const Vector3 d = w->transform().position() - world;
    const float d2 = d.x * d.x + d.y * d.y;
    if (d2 <= best_d) {
      best = w;
      best_d = d2;
    }
  }
  return best;
}

// The first click only stores picked_ and drops the old route; the second sets both ends and
// searches. picked_ is cleared before Search because Redraw reads it to tell a half-made choice
// from a finished one.
void WaypointDemo::Pick(WayPoint* w) {
  if (!picked_) {
    picked_ = w;
    route_.clear();
    label_text_ = "From " + w->gameObject().name() + ": click the waypoint to go to";
    Redraw();
    return;
  }
  _start = picked_;
  _end = w;
  picked_ = nullptr;
  Search();
}

// Needs both _start and _end. Each run uses a new AStar, so nothing carries over from the last
// search, and it is declared outside the try so that the handler can still read its state.
void WaypointDemo::Search() {
  std::vector<engine::Ref<WayPoint>> refs(points_.begin(), points_.end());
  Olvek::AStar search(refs);
  const std::string from = _start->gameObject().name(), to = _end->gameObject().name();
  try {
    route_ = search.GetRoute(_start.Get(), _end.Get());
    std::string names;
    for (WayPoint* w : route_) names += (names.empty() ? "" : " > ") + w->gameObject().name();
    char cost[48];
    std::snprintf(cost, sizeof cost, "%.1f", search.NodeTable().at(_end.Get())->Total);
    label_text_ = "Route " + names + ": " + std::to_string(route_.size()) +
                  " waypoints, squared-distance cost " + cost;
  } catch (const std::exception& e) {
    // The search's own message is Japanese, which the label's font cannot show; the state says
    // the same.
    route_.clear();
    const auto state = search.searchState();
    const char* why =
        state == Olvek::AStar::SearchStateType::Incomplete ? "every reachable waypoint was tried"
        : state == Olvek::AStar::SearchStateType::Error    ? "a link leads outside the graph"
                                                           : e.what();
    label_text_ = "No route from " + from + " to " + to + ": the search ended " + StateName(state) +
                  " (" + why + ")";
  }
  Redraw();
}

// Later tests override earlier ones: route, then start, then end, so a waypoint that is both start
// and end shows the end colour. While picked_ is set, it alone is marked and the stored ends are
// ignored.
void WaypointDemo::Redraw() {
  for (std::size_t i = 0; i < points_.size(); ++i) {
    engine::MeshRenderer* r = discs_[i].TryGet();
    if (!r) continue;
    WayPoint* w = points_[i];
    engine::Color c = kPoint;
    if (std::find(route_.begin(), route_.end(), w) != route_.end()) c = kOnRoute;
    if (w == picked_ || (!picked_ && w == _start.TryGet())) c = kStart;
    if (!picked_ && w == _end.TryGet()) c = kEnd;
    r->material().color = c;
  }
  ArrowMesh overlay;
  // A route of n waypoints gives n - 1 arrows. Writing i + 1 < size() keeps an empty route from
  // wrapping the unsigned size.
  for (std::size_t i = 0; i + 1 < route_.size(); ++i)
    overlay.Add(route_[i]->transform().position(), route_[i + 1]->transform().position(), 0.13f,
                false, true);
  if (auto* f = route_links_.TryGet()) f->set_sharedMesh(overlay.Build(0.05f));
  if (_label)
    _label->text = label_text_ + "\nGold: the route.  Blue: two-way links.  Orange: one-way links.";
}

TORVANE_TYPE(WaypointDemo, "WaypointDemo") {
  t.Field("_start", &WaypointDemo::_start);
  t.Field("_end", &WaypointDemo::_end);
  t.Field("_label", &WaypointDemo::_label);
}

}  // namespace Torvane
