// The SDK stand-ins' settings file (settings.json in the data folder), and reading every setting
// from it in each form.

#include "engine/sdk/sdk.h"
#include "tests/fuzz/fuzz_content.h"

// Writes the input as settings.json, then asks a new Settings for string, float and boolean
// values, passing each string on to the attribution key check.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  // Runs on the first input only. The folder has to exist before WriteInput, which opens the file
  // without creating its parent folders.
  static const bool once = [] {
    fs::create_directories(torvane_fuzz::ContentDir() / "data");
    engine::sdk::SetDataFolder((torvane_fuzz::ContentDir() / "data").string());
    return true;
  }();
  (void)once;
  torvane_fuzz::WriteInput("data/settings.json", data, size);
  engine::sdk::Settings s;
  namespace k = engine::sdk::setting;
  for (const char* name : {k::kAttributionApiKey, k::kAdSdkKey, k::kBannerId, k::kHaptics}) {
    (void)s.GetString(name);
    (void)engine::sdk::IsAttributionKeyForm(s.GetString(name));
  }
  for (const char* name : {k::kFillRate, k::kLoadSeconds, k::kInitSeconds, k::kShowSeconds,
                           k::kVideoSeconds, k::kAdSeed, k::kRemoteSeconds})
    (void)s.GetFloat(name, 1);
  (void)s.GetBool(k::kWatchToEnd, true);
  return 0;
}
