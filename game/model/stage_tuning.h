#pragma once
// The tuning data as the stage code reads it: through the Parameter singleton, at the moment of
// use.

#include "engine/core/object.h"
#include "game/model/parameter.h"

namespace Torvane {

// Throws engine::MissingReferenceError when the scene has no Parameter or it has no data.
inline ParameterData& StageTuning() {
  return Parameter::Required().Data();
}

}  // namespace Torvane
