#pragma once
// Recorded input samples and the record file: the JSON form of MouseRecords, read back exactly.
//
//   {"ClickRecords": [{"Time": 0, "IsLeftDown": false}, ...],
//    "MoveRecords": [{"Time": 0, "Viewport": {"x": 0.5, "y": 0.25}}, ...]}

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/math.h"

namespace Shared::OrvInput {

// One primary-button sample. Time: game time while recording, seconds since the first sample after.
struct MouseClickRecord {
  float Time = 0;
  bool IsLeftDown = false;
};

// One pointer sample, as fractions of the screen size.
struct MouseMoveRecord {
  float Time = 0;
  engine::Vector2 Viewport{0, 0};
};

using MouseClickRecords = std::vector<MouseClickRecord>;
using MouseMoveRecords = std::vector<MouseMoveRecord>;

// The root of a record file. The lists are shared with the recorders that play them.
struct MouseRecords {
  std::shared_ptr<MouseClickRecords> ClickRecords;
  std::shared_ptr<MouseMoveRecords> MoveRecords;
};

// Shifts the times so that the first sample is at 0 s (nothing to do when it already is).
template <class Record>
void RebaseTimes(std::vector<Record>& records) {
  if (records.empty()) return;
  const float t0 = records.front().Time;
  for (Record& r : records) r.Time -= t0;
}

// The playback clock against which samples count as due in a step from `from` to `to`. A sample
// recorded in a frame is due in the matching playback frame even when the float sums of the two
// clocks differ in the last bits: a quarter of the step's advance is allowed.
inline float DueTime(float from, float to) {
  return to + 0.25f * (to - from);
}

// A record file that cannot be read: one line naming the file and the JSON path.
class RecordFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The file's text: members in declared order, two-space indent, each time written as the
// shortest decimal that reads back as the same float. An unset list is written empty.
std::string WriteRecordsJson(const MouseRecords& records);
// Parses a record file's text; `file` names it in errors. Unknown members are ignored; both lists
// must be present. Throws RecordFileError.
MouseRecords ReadRecordsJson(const std::string& text, const std::string& file);
// Reads a file from disk. Throws RecordFileError (a missing file included).
MouseRecords ReadRecordsFile(const std::string& path);

}  // namespace Shared::OrvInput
