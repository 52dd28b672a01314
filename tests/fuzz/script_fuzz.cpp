// Script files (--script).

#include "app/script.h"
#include "tests/fuzz/fuzz_content.h"

// Parses the input as a script file and asks for its last frame; a ScriptError is an accepted
// outcome.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = torvane_fuzz::WriteInput("script.json", data, size);
  try {
    (void)torvane::app::Script::FromFile(file).lastFrame();
  } catch (const torvane::app::ScriptError&) {
  }
  return 0;
}
