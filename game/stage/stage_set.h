#pragma once
// The stage assembler on the stage root: turns the hand-laid hierarchy (layers, plate roots,
// plates and their pieces) into piece and plate models bound to their view-models, places the
// screw-hole markers and keeps plates of different layers from colliding.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "game/model/stage_types.h"

namespace Torvane {

class StageSet : public engine::Behaviour {
 public:
  const std::vector<PlateSetData>& PlateSetDatas() const { return _plateSetDatas; }

  // Builds and binds the models; run once by the controller at start-up.
  void Init();
  // The authoring command "プレートとピースの自動アタッチ": collects the plates and pieces of the
  // hierarchy into the list that Init reads and normalises their depths.
  void SetupSerializeField();

  engine::Ref<engine::Transform> stockTransform;
  float _layerDistance = 1;
  float _pieceDistance = 0.1f;
  std::vector<PlateSetData> _plateSetDatas;
};

// Declared for authoring; its two operations do nothing.
class PlateSet : public engine::Behaviour {
 public:
  void GetFindPlate() {}
  void GetFindPoeces() {}
};

}  // namespace Torvane
