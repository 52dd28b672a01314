// Mouse record files of the capture tools: read one, then write it back and read that again,
// which must give the same records.

#include <cstdlib>

#include "game/input/mouse_records.h"
#include "tests/fuzz/fuzz_content.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Shared::OrvInput;
  MouseRecords records;
  try {
    records = ReadRecordsJson(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
  } catch (const RecordFileError&) {
    return 0;
  }
  const std::string text = WriteRecordsJson(records);
  if (WriteRecordsJson(ReadRecordsJson(text, "written.json")) != text) std::abort();
  return 0;
}
