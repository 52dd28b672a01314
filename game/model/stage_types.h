#pragma once
// The enumerations, message names and authoring records shared by the stage's models and views.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace Torvane {

enum class GameStateType : std::int32_t { Ready = 0, Playing = 1, GameClear = 2, GameOver = 3 };

enum class PieceMoveType : std::int32_t {
  PickToStock = 0,   // from a plate to a stock slot
  PickToOrder = 1,   // from a plate to the current order
  StockToOrder = 2,  // from a stock slot to the current order
};

const char* GameStateName(GameStateType s);

class PlateVM;
class PieceVM;

}  // namespace Torvane

// The names of the messages that end a stage, published on the message bus as text.
struct GlobalEventName {
  static inline const std::string GameOver = "GameOver";
  static inline const std::string Clear = "Clear";
  static inline const std::string ClearPop = "ClearPop";
  static inline const std::string GameRetire = "GameRetire";
};

// One plate of a stage with its layer and the pieces that pin it (filled by the authoring command).
struct PlateSetData {
  int LayerIndex = 0;
  engine::Ref<Torvane::PlateVM> PlateVM;
  std::vector<engine::Ref<Torvane::PieceVM>> PieceVMs;
};

// Declared for authoring; nothing at play time reads them.
struct PieceData {
  int PieceId = 0;
  engine::Ref<Torvane::PieceVM> PiecePrefab;
};

struct PlateData {
  int PlateDataId = 0;
  bool IsHangingFall = false;
};
