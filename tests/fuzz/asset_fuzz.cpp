// Data asset files.

#include "engine/content/content.h"
#include "engine/core/runtime.h"
#include "tests/fuzz/fuzz_content.h"

// Loads the input as the data asset Data/Fuzz while a runtime is alive; a ContentError counts as
// an ordinary refusal.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  torvane_fuzz::WriteInput("Data/Fuzz.json", data, size);
  engine::Runtime rt;
  try {
    engine::content::LoadAsset("Data/Fuzz");
  } catch (const engine::ContentError&) {
  }
  return 0;
}
