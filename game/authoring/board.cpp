/*
 * Turns the assembled scene into plain data for the solver and supplies the polygon geometry it
 * needs. ReadBoard walks the stages' plate sets, copying world outlines and linking plates and
 * pieces by index, then adds the orders, stock size and stop zone. The geometry functions work on
 * outlines alone: HangingAtRest relies on Centroid to find which way a plate swings, and Inside
 * tells whether an outline covers a point.
 */
#include "game/authoring/board.h"

#include <cmath>
#include <map>

#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/physics2d/physics2d.h"
#include "game/model/parameter.h"
#include "game/model/piece_model.h"
#include "game/model/stage_tuning.h"
#include "game/stage/piece_touch_target.h"
#include "game/stage/piece_vm.h"
#include "game/stage/plate_view.h"
#include "game/stage/plate_vm.h"
#include "game/stage/stage_set.h"

namespace Torvane::authoring {

namespace {

Polygon WorldOutline(const engine::PolygonCollider2D& c) {
  Polygon out;
  for (const engine::Vector2& p : c.points()) {
    const engine::Vector3 w = c.transform().TransformPoint({p.x, p.y, 0});
    out.push_back({w.x, w.y});
  }
  return out;
}

}  // namespace

// Even-odd test: each edge crossed by a ray from p towards +x flips the result. The y comparison
// skips horizontal edges, so the division never has a zero divisor, and counts a vertex shared by
// two edges consistently. An empty polygon skips the loop and gives false.
bool Inside(const Polygon& poly, engine::Vector2 p) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
    if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
        p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
      in = !in;
  return in;
}

// Shoelace sums: a is twice the signed area, hence the division by 3a. For the unit square a = 2
// and cx = 3, giving 3 / 6 = 0.5. The sign cancels, so either winding works.
engine::Vector2 Centroid(const Polygon& poly) {
  double a = 0, cx = 0, cy = 0;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const double cross =
        static_cast<double>(poly[j].x) * poly[i].y - static_cast<double>(poly[i].x) * poly[j].y;
    a += cross;
    cx += (poly[j].x + poly[i].x) * cross;
    cy += (poly[j].y + poly[i].y) * cross;
  }
  // Without area there is nothing to divide by; the first point stands in, or the zero vector for
  // an empty outline.
  if (std::abs(a) < 1e-12) return poly.empty() ? engine::Vector2{} : poly.front();
  return {static_cast<float>(cx / (3 * a)), static_cast<float>(cy / (3 * a))};
}

Polygon HangingAtRest(const Polygon& outline, engine::Vector2 pivot) {
  const engine::Vector2 v = Centroid(outline) - pivot;
  // With the centre on the pivot no direction is down, so the plate stays as it is.
  if (std::hypot(v.x, v.y) < 1e-4f) return outline;
  // Turn v onto (0, -1).
  const float turn = std::atan2(-1.0f, 0.0f) - std::atan2(v.y, v.x);
  // A centre at (1, 0) from the pivot gives a turn of -90 degrees, c = 0 and s = -1, which takes
  // it to (0, -1).
  const float c = std::cos(turn), s = std::sin(turn);
  Polygon out;
  for (const engine::Vector2& p : outline) {
    const engine::Vector2 d = p - pivot;
    out.push_back({pivot.x + c * d.x - s * d.y, pivot.y + s * d.x + c * d.y});
  }
  return out;
}

Board ReadBoard() {
  Board b;
  std::map<const PieceVM*, int> pieceIndex;
  for (StageSet* stage : engine::FindObjectsByType<StageSet>()) {
    for (const PlateSetData& d : stage->PlateSetDatas()) {
      if (!d.PlateVM) continue;
      const PlateView& view = d.PlateVM->View();
      BoardPlate plate;
      plate.path = d.PlateVM->gameObject().path();
      plate.layer = d.LayerIndex;
      plate.outline = WorldOutline(view.Collider());
      plate.hangs = view.isHanging;
      plate.drops = view.isDrop;
      // Taken before the plate is appended, so it is the index the plate will get; nothing else
      // may be added to b.plates until then.
      const int plateIndex = static_cast<int>(b.plates.size());
      for (const auto& ref : d.PieceVMs) {
        PieceVM* p = ref.TryGet();
        if (!p) continue;
        BoardPiece piece;
        piece.path = p->gameObject().path();
        piece.kind = p->PieceId();
        piece.layer = d.LayerIndex;
        piece.plate = plateIndex;
        const engine::Vector3 at = p->transform().position();
        piece.centre = {at.x, at.y};
        // A piece without a touch collider keeps an empty outline, and the solver then tests its
        // centre alone.
        if (auto* target = p->gameObject().GetComponent<PieceTouchTarget>();
            target && target->_collider)
          piece.outline = WorldOutline(*target->_collider);
        pieceIndex[p] = static_cast<int>(b.pieces.size());
        plate.pieces.push_back(static_cast<int>(b.pieces.size()));
        b.pieces.push_back(std::move(piece));
      }
      b.plates.push_back(std::move(plate));
    }
  }
  const ParameterData& data = StageTuning();
  for (const OrderData& o : data.OrderStockData().Orders)
    b.orders.push_back({o.PieceId, o.PieceCount});
  b.stockCount = data.OrderStockData().StockCount;
  for (engine::PolygonCollider2D* c : engine::FindObjectsByType<engine::PolygonCollider2D>())
    if (c->gameObject().tag() == "PlateStop") {
      float top = -1e9f;
      for (const engine::Vector2& p : WorldOutline(*c)) top = std::max(top, p.y);
      // The highest point over all the stop colliders wins; with none the value stays at -1e9.
      b.stopZoneTop = std::max(b.stopZoneTop, top);
    }
  return b;
}

}  // namespace Torvane::authoring
