/*
 * Prepares a stage in two phases and checks it when its content is read. SetupSerializeField walks
 * the hierarchy and records each plate with its pieces and layer; Init later turns those records
 * into models, hands them to the view-models and adds the hole markers. CheckStage compares the
 * recorded pieces with the scene's orders. All three share _plateSetDatas, and Init dereferences
 * its entries without testing them, so the list has to be complete before Init runs.
 */
#include "game/stage/stage_set.h"

#include <algorithm>
#include <map>
#include <memory>

#include "engine/content/content.h"
#include "engine/core/field_codec.h"
#include "engine/physics2d/physics2d.h"
#include "game/model/stage_tuning.h"
#include "game/stage/piece_view.h"
#include "game/stage/piece_vm.h"
#include "game/stage/plate_vm.h"

namespace Torvane {

using engine::Vector3;

void StageSet::Init() {
  ParameterData& data = StageTuning();
  for (PlateSetData& d : _plateSetDatas) {
    engine::Transform& holeParent = d.PlateVM->View().Mask();
    std::vector<std::shared_ptr<PieceModel>> pieces;
    for (const engine::Ref<PieceVM>& p : d.PieceVMs) {
      engine::Transform& pt = p->transform();
      auto model = std::make_shared<PieceModel>(p->PieceId(), d.LayerIndex, pt.position());
      p->Init(model);
      pieces.push_back(model);
      // The two hole flags are independent, so a piece can get a hole under the plate's mask, one
      // under stockTransform, both or neither.
      if (data.IsScrewHole) {
        engine::SceneObject& hole = engine::Instantiate(*data.HolePrefab, &holeParent);
        // With the default spacing of 0.1 the hole's z is the piece's minus 0.05, half the depth
        // that SetupSerializeField gives a piece.
        hole.transform().set_position(pt.position() + Vector3(0, 0, -0.5f * _pieceDistance));
        hole.transform().set_eulerAngles({-90, 0, 0});
        hole.transform().set_localScale(pt.lossyScale() * data.HoleSizeRate);
      }
      if (data.IsBGScrewHole) {
        engine::SceneObject& hole = engine::Instantiate(*data.HolePrefab, stockTransform.Get());
        hole.transform().set_position(pt.position());
        hole.transform().set_localScale(pt.localScale());
      }
    }
    // The plate is bound after its pieces because its model takes over the finished list; the move
    // leaves the local vector without it.
    d.PlateVM->Init(std::make_shared<PlateModel>(std::move(pieces), d.LayerIndex));
  }
  // Runs once every plate is bound. Plates whose views report the same layer keep colliding; the
  // test uses the view's Layer(), not the recorded LayerIndex.
  for (const PlateSetData& a : _plateSetDatas)
    for (const PlateSetData& b : _plateSetDatas) {
      if (&a == &b) continue;
      PlateView& va = a.PlateVM->View();
      PlateView& vb = b.PlateVM->View();
      if (va.Layer() != vb.Layer())
        engine::Physics2D::IgnoreCollision(va.Collider(), vb.Collider(), true);
    }
}

namespace {
// Writes back the whole position with a new z, so the hand-laid x and y survive.
void SetLocalDepth(engine::Transform& t, float z) {
  Vector3 p = t.localPosition();
  p.z = z;
  t.set_localPosition(p);
}
}  // namespace

// Depth and LayerIndex follow from child order: with a _layerDistance of 1 the third layer gets
// local z 2 and index 2. The old list is discarded first, so running this again adds no duplicates
// but loses edits made to the list by hand.
void StageSet::SetupSerializeField() {
  _plateSetDatas.clear();
  engine::Transform& root = transform();
  for (int i = 0; i < root.childCount(); ++i) {
    engine::Transform& layer = *root.GetChild(i);
    SetLocalDepth(layer, _layerDistance * static_cast<float>(i));
    for (int j = 0; j < layer.childCount(); ++j) {
      engine::Transform& plateRoot = *layer.GetChild(j);
      SetLocalDepth(plateRoot, 0);
      PlateVM* plate = plateRoot.gameObject().GetComponentInChildren<PlateVM>();
      std::vector<PieceVM*> pieces = plateRoot.gameObject().GetComponentsInChildren<PieceVM>();
      // A plate root without a plate or without pieces gets no entry, though its own depth has
      // already been reset.
      if (!plate || pieces.empty()) continue;
      PlateSetData d;
      d.PlateVM = plate;
      d.LayerIndex = i;
      SetLocalDepth(plate->transform(), 0);
      for (PieceVM* p : pieces) {
        SetLocalDepth(p->transform(), _pieceDistance);
        d.PieceVMs.push_back(p);
      }
      _plateSetDatas.push_back(std::move(d));
    }
  }
}

namespace {

// The orders of the scene's tuning data, or nullptr when the scene has none to check against (the
// start-up then reports the missing reference).
const OrderStockData* OrdersOf(const engine::ReadContext& ctx) {
  // The first root whose Parameter leads to order data wins; later roots are not looked at.
  for (const engine::SceneObject* r : ctx.roots)
    if (const Parameter* p = r->GetComponentInChildren<Parameter>(true); p && p->_data)
      if (const engine::Ref<OrderStockData>& d = p->_data->_orderStockData; d) return d.TryGet();
  return nullptr;
}

// What the counts already show: every plate entry is complete, and the plates hold enough
// pieces of each kind for every order.
void CheckStage(const StageSet& stage, engine::ReadContext& ctx) {
  using Scope = engine::ReadContext::Scope;
  // Each Scope adds one step to the path reported while it lives, so a missing plate in entry 2 is
  // reported under _plateSetDatas/2/PlateVM.
  Scope field(ctx, "_plateSetDatas");
  std::map<int, long long> held;
  for (size_t i = 0; i < stage._plateSetDatas.size(); ++i) {
    Scope si(ctx, std::to_string(i));
    const PlateSetData& d = stage._plateSetDatas[i];
    if (!d.PlateVM) {
      Scope sp(ctx, "PlateVM");
      ctx.Fail("a plate entry needs its PlateVM");
    }
    for (size_t j = 0; j < d.PieceVMs.size(); ++j)
      if (!d.PieceVMs[j]) {
        Scope sp(ctx, "PieceVMs");
        Scope sj(ctx, std::to_string(j));
        ctx.Fail("a piece entry needs its PieceVM");
      } else {
        ++held[d.PieceVMs[j]->PieceId()];
      }
  }
  // Plates that list no pieces leave the map empty too, so they are reported like a stage without
  // plates.
  if (held.empty()) ctx.Fail("the stage has no plate with pieces, so it can never be finished");
  const OrderStockData* orders = OrdersOf(ctx);
  if (!orders) return;
  // The tuning data's own faults are named in its file.
  auto fail_in_data = [orders](const std::string& where, const std::string& what) {
    throw engine::ContentError(engine::content::ContentFile(orders->path()) + ": " + where + ": " +
                               what);
  };
  if (orders->Orders.empty()) fail_in_data("/Orders", "a stage needs at least one order");
  if (orders->StockCount < 1)
    fail_in_data("/StockCount", "a stock of " + std::to_string(orders->StockCount) +
                                    " slots can hold no piece, so the stage can never be finished");
  for (size_t i = 0; i < orders->Orders.size(); ++i) {
    const OrderData& o = orders->Orders[i];
    const std::string at = "/Orders/" + std::to_string(i);
    if (!o.OrderPrefab) fail_in_data(at + "/OrderPrefab", "an order needs its box template");
    if (!o.OrderPiecePrefab)
      fail_in_data(at + "/OrderPiecePrefab", "an order needs its slot-marker template");
  }
  // An order takes at least the one piece that completes it.
  std::map<int, long long> wanted;
  // Orders of the same kind add up: counts of 3 and 0 for one kind want 3 + 1 = 4 pieces. The
  // totals are long long so that many large counts do not overflow an int.
  for (const OrderData& o : orders->Orders) wanted[o.PieceId] += std::max(1, o.PieceCount);
  // Looking up a kind that no plate holds yields 0, so an order for it fails as well.
  for (const auto& [kind, count] : wanted)
    if (held[kind] < count)
      ctx.Fail("the orders want " + std::to_string(count) + " pieces of kind " +
               std::to_string(kind) + " and the plates hold " + std::to_string(held[kind]) +
               ", so the stage can never be finished");
}

}  // namespace

}  // namespace Torvane

using namespace Torvane;

TORVANE_TYPE(PlateSetData, "PlateSetData") {
  t.Field("LayerIndex", &PlateSetData::LayerIndex);
  t.Field("PlateVM", &PlateSetData::PlateVM);
  t.Field("PieceVMs", &PlateSetData::PieceVMs);
}

TORVANE_TYPE(PieceData, "PieceData") {
  t.Field("PieceId", &PieceData::PieceId);
  t.Field("PiecePrefab", &PieceData::PiecePrefab);
}

TORVANE_TYPE(PlateData, "PlateData") {
  t.Field("PlateDataId", &PlateData::PlateDataId);
  t.Field("IsHangingFall", &PlateData::IsHangingFall);
}

TORVANE_TYPE(StageSet, "StageSet") {
  t.Field("stockTransform", &StageSet::stockTransform);
  t.Field("_layerDistance", &StageSet::_layerDistance);
  t.Field("_pieceDistance", &StageSet::_pieceDistance);
  t.Field("_plateSetDatas", &StageSet::_plateSetDatas);
  t.Check(CheckStage);
}

TORVANE_TYPE(PlateSet, "PlateSet") {}
