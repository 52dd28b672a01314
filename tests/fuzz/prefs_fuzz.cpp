// The stored preferences file: read it, read values of every kind, then change one (which keeps an
// unreadable file aside first).

#include "engine/core/prefs.h"
#include "tests/fuzz/fuzz_content.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  const fs::path dir = torvane_fuzz::ContentDir() / "prefs";
  fs::remove_all(dir);
  fs::create_directories(dir);
  torvane_fuzz::WriteInput("prefs/prefs.json", data, size);
  engine::Prefs::SetFilePath((dir / "prefs.json").string());
  (void)engine::Prefs::GetInt("Ingame", 1);
  (void)engine::Prefs::GetFloat("volume", 1);
  (void)engine::Prefs::GetString("name");
  (void)engine::Prefs::HasKey("CurrentStageNum");
  engine::Prefs::SetInt("Ingame", 2);
  return 0;
}
