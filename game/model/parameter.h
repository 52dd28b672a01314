#pragma once
// The tuning data of a stage: the ParameterData asset with its three sub-assets, reached through
// the scene-wide Parameter singleton each time a value is needed.

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/tween/ease.h"
#include "game/framework/orv_singleton_behaviour.h"
#include "game/model/audio_data.h"
#include "game/model/move_data.h"
#include "game/model/order_stock_data.h"

namespace Torvane {

class ParameterData : public engine::Asset {
 public:
  // The sub-assets. An unset reference throws engine::MissingReferenceError on first read.
  Torvane::AudioData& AudioData() const { return *_audioData; }
  Torvane::OrderStockData& OrderStockData() const { return *_orderStockData; }
  Torvane::MoveData& MoveData() const { return *_moveData; }

  // Stage start: sets the audio manager's two volumes and starts the stage's looping music, then
  // runs the sub-assets' hooks. Throws engine::MissingReferenceError without an audio manager.
  void Init();

  // A tuned duration or wait as it is used: scaled by the global speed dial.
  float Scaled(float seconds) const { return seconds * DurationRate; }

  engine::Ref<Torvane::AudioData> _audioData;
  engine::Ref<Torvane::OrderStockData> _orderStockData;
  engine::Ref<Torvane::MoveData> _moveData;
  float PlateHangGravityScale = 5;
  float PlateDefaultDrag = 0.5f;
  float PlateHangDragStart = 0.5f;
  float PlateHangDragEnd = 15;
  float PlateHangDragDuration = 2;  // not scaled by DurationRate
  engine::Ease PlateHangDragEase = engine::Ease::Linear;
  engine::Ref<engine::SceneObject> HolePrefab;
  bool IsScrewHole = true;
  bool IsBGScrewHole = false;
  float HoleSizeRate = 1;
  float DurationRate = 1;
  float ClearDuration = 20;
  float FailDuration = 20;
};

class Parameter : public OrvSingletonBehaviour<Parameter> {
 public:
  // The tuning asset; an unset _data throws engine::MissingReferenceError.
  ParameterData& Data() const { return *_data; }

  engine::Ref<ParameterData> _data;
};

}  // namespace Torvane
