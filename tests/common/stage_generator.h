#pragma once
// Generated stages for tests and benchmarks: a stage root laid out with the shipped templates
// (plate roots in a grid per layer, each plate with its anchor and pieces), already attached, and
// a scene that is the shipped one with its stage swapped for the generated root.

#include <string>

#include "engine/core/type_registry.h"

namespace torvane_test {

struct StageShape {
  int layers = 3;
  int plates = 12;  // spread over the layers as evenly as possible
  int pieces = 24;  // spread over the plates, at least one each
};

// The "Stage" node of a scene file. Ids start at firstId and must not clash with the host scene's.
engine::Json GenerateStageNode(const StageShape& shape, long long firstId = 100000);

// The scene JSON with the node named "Stage" replaced by `stage`.
engine::Json ReplaceStage(engine::Json scene, engine::Json stage);

// Makes `outDir` a content folder whose Templates, Data and Resources are those of `shipped` (by
// links) and writes into it Scenes/<name>.json: the shipped Ingame scene with a generated stage.
void WriteGeneratedScene(const std::string& shipped, const std::string& outDir,
                         const std::string& name, const StageShape& shape);

}  // namespace torvane_test
