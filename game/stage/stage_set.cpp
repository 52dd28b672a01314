#include "game/stage/stage_set.h"

#include <memory>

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
      if (data.IsScrewHole) {
        engine::SceneObject& hole = engine::Instantiate(*data.HolePrefab, &holeParent);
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
    d.PlateVM->Init(std::make_shared<PlateModel>(std::move(pieces), d.LayerIndex));
  }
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
void SetLocalDepth(engine::Transform& t, float z) {
  Vector3 p = t.localPosition();
  p.z = z;
  t.set_localPosition(p);
}
}  // namespace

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
}

TORVANE_TYPE(PlateSet, "PlateSet") {}
