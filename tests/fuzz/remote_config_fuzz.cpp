// remote-config.json in the data folder: the analytics stand-in reads it when the remote values
// arrive, and the values are read back by key.

#include "engine/core/runtime.h"
#include "engine/sdk/sdk.h"
#include "tests/fuzz/fuzz_content.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  namespace sdk = engine::sdk;
  const fs::path dir = torvane_fuzz::ContentDir() / "data";
  fs::create_directories(dir);
  torvane_fuzz::WriteInput("data/remote-config.json", data, size);
  sdk::SetDataFolder(dir.string());
  engine::Runtime rt;
  auto& a = sdk::Analytics::current();
  a.set_remoteSeconds(0);
  a.Initialize();
  rt.Step(0.02f);
  (void)a.GetRemoteConfigsValueAsString("difficulty", "easy");
  (void)a.GetRemoteConfigsValueAsString("", "");
  return 0;
}
