// analytics/events.jsonl as a crash may leave it: read its events, append one after it and read
// again.

#include "engine/core/runtime.h"
#include "engine/sdk/sdk.h"
#include "tests/fuzz/fuzz_content.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  namespace sdk = engine::sdk;
  const fs::path dir = torvane_fuzz::ContentDir() / "data";
  fs::create_directories(dir / "analytics");
  const std::string file = torvane_fuzz::WriteInput("data/analytics/events.jsonl", data, size);
  sdk::SetDataFolder(dir.string());
  const size_t before = sdk::ReadAnalyticsEvents(file).size();
  engine::Runtime rt;
  auto& a = sdk::Analytics::current();
  a.Initialize();
  a.NewDesignEvent("Fuzz", 1);
  // The appended event reads back after whatever the file held.
  if (sdk::ReadAnalyticsEvents(file).size() != before + 1) __builtin_trap();
  return 0;
}
