#pragma once
// A generic keyed table of numeric parameters, read by key as float, integer or boolean.

#include <string>
#include <vector>

#include "engine/core/type_registry.h"

struct ParamDTO {
  std::string Key;
  float Value = 0;
  std::string Desc;  // for the author; never read
};

class ParamMasterData : public engine::Asset {
 public:
  // The Value of the first row whose Key equals key exactly; 0 when none does.
  float GetFloat(const std::string& key) const;
  int GetInt(const std::string& key) const;  // truncated toward zero
  bool GetBool(const std::string& key) const;

  std::vector<ParamDTO> _params;
};
