// Template files: load one and copy it into a scene, as Instantiate does in play.

#include "engine/content/content.h"
#include "engine/core/runtime.h"
#include "tests/fuzz/fuzz_content.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  torvane_fuzz::WriteInput("Templates/Fuzz.json", data, size);
  engine::Runtime rt;
  engine::content::InstallSceneResolver();
  try {
    engine::SceneManager::LoadSceneNow("Empty");
    engine::Instantiate(engine::content::LoadTemplate("Templates/Fuzz"));
  } catch (const engine::ContentError&) {
    return 0;
  }
  rt.Step(1.0f / 60);
  return 0;
}
