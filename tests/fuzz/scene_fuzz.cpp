// Scene files: load one, then run two frames of it. A content error is the expected answer to bad
// input; anything else escaping, a crash or a sanitizer report is a finding.

#include "engine/content/content.h"
#include "engine/core/runtime.h"
#include "tests/fuzz/fuzz_content.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  torvane_fuzz::WriteInput("Scenes/Fuzz.json", data, size);
  engine::Runtime rt;
  engine::content::InstallSceneResolver();
  try {
    engine::SceneManager::LoadSceneNow("Fuzz");
  } catch (const engine::ContentError&) {
    return 0;
  }
  for (int i = 0; i < 2 && rt.TakeLoadError().empty(); ++i) rt.Step(1.0f / 60);
  return 0;
}
