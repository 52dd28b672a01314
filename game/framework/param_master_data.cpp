/*
 * Finds numbers by key in a list of rows and registers the row and table fields. The integer and
 * boolean reads both go through GetFloat, so a missing key gives 0 or false.
 */
#include "game/framework/param_master_data.h"

#include <cmath>
#include <limits>

#include "engine/core/field_codec.h"

float ParamMasterData::GetFloat(const std::string& key) const {
  for (const ParamDTO& p : _params)
    if (p.Key == key) return p.Value;
  return 0;
}

int ParamMasterData::GetInt(const std::string& key) const {
  // Values beyond the integer range saturate rather than being undefined.
  const float v = std::trunc(GetFloat(key));
  // NaN would fail both range tests below and reach the cast, which is undefined for it.
  if (std::isnan(v)) return 0;
  // The largest int, 2147483647, becomes 2147483648 as a float, so the test must include equality.
  if (v >= static_cast<float>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (v <= static_cast<float>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

bool ParamMasterData::GetBool(const std::string& key) const {
  // No truncation here: 0.5 is true although GetInt gives 0.
  return GetFloat(key) != 0;
}

TORVANE_TYPE(ParamDTO, "ParamDTO") {
  t.Field("Key", &ParamDTO::Key);
  t.Field("Value", &ParamDTO::Value);
  t.Field("Desc", &ParamDTO::Desc);
}

TORVANE_TYPE(ParamMasterData, "ParamMasterData") {
  t.Field("_params", &ParamMasterData::_params);
}
