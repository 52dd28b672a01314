#pragma once
// Sound settings of a stage: the two volumes, the music and the effect names.

#include <string>

#include "engine/core/type_registry.h"

namespace Torvane {

class AudioData : public engine::Asset {
 public:
  float BgmVolume = 1;
  std::string BgmName;
  float SEVolume = 1;
  std::string PiecePickSEName;
  std::string StockPickSEName;
  std::string StockIntoSEName;
  std::string OrderIntoSEName;

  // Stage-start hook; nothing to prepare.
  void Init() {}
};

}  // namespace Torvane
