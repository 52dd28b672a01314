/*
 * Runs a click recorder and a move recorder as one pair and turns their recordings into files and
 * back. Each start, stop and dispose call goes to both halves, while button queries go to the
 * click half and the position to the move half; keys still reach the engine through the base
 * class. Saving reads the halves' live lists, so it belongs after StopRecording, which rebases the
 * times to 0. Loading ends in a single overload that hands both lists over, and it belongs before
 * StartSimulation, which rewinds playback to the first sample.
 */
#include "game/input/mouse_recorder_input_strategy.h"

#include <filesystem>

#include "engine/core/atomic_file.h"

namespace Shared::OrvInput {

// Both halves exist from here until destruction, so the forwarding methods use them without a null
// check.
MouseRecorderInputStrategy::MouseRecorderInputStrategy()
    : _clickRecorderStrategy(std::make_unique<MouseClickRecorderInputStrategy>()),
      _moveRecorderStrategy(std::make_unique<MouseMoveRecorderInputStrategy>()) {}

MouseRecorderInputStrategy::~MouseRecorderInputStrategy() = default;

void MouseRecorderInputStrategy::StartRecording() {
  _isRecording = true;
  _clickRecorderStrategy->StartRecording();
  _moveRecorderStrategy->StartRecording();
}

void MouseRecorderInputStrategy::StopRecording() {
  _isRecording = false;
  _clickRecorderStrategy->StopRecording();
  _moveRecorderStrategy->StopRecording();
}

// Both halves get the same speed in the same call because each keeps its own playback clock;
// different speeds would let clicks drift away from the pointer path.
void MouseRecorderInputStrategy::StartSimulation(float speed) {
  _isSimulating = true;
  _clickRecorderStrategy->StartSimulation(speed);
  _moveRecorderStrategy->StartSimulation(speed);
}

void MouseRecorderInputStrategy::StopSimulation() {
  _isSimulating = false;
  _clickRecorderStrategy->StopSimulation();
  _moveRecorderStrategy->StopSimulation();
}

// Does not touch the two flags of this object; only the start and stop methods change them.
void MouseRecorderInputStrategy::Dispose() {
  _clickRecorderStrategy->Dispose();
  _moveRecorderStrategy->Dispose();
}

engine::Vector3 MouseRecorderInputStrategy::mousePosition() {
  return _moveRecorderStrategy->mousePosition();
}
bool MouseRecorderInputStrategy::GetMouseButton(int button) {
  return _clickRecorderStrategy->GetMouseButton(button);
}
bool MouseRecorderInputStrategy::GetMouseButtonDown(int button) {
  return _clickRecorderStrategy->GetMouseButtonDown(button);
}
bool MouseRecorderInputStrategy::GetMouseButtonUp(int button) {
  return _clickRecorderStrategy->GetMouseButtonUp(button);
}

// Shares the lists instead of copying them. A new recording starts a fresh list, so a MouseRecords
// taken earlier keeps the old samples.
MouseRecords MouseRecorderInputStrategy::Records() const {
  return MouseRecords{_clickRecorderStrategy->GetRecords(), _moveRecorderStrategy->GetRecords()};
}

std::shared_ptr<engine::TextAsset> MouseRecorderInputStrategy::Save(const std::string& filePath) {
  namespace fs = std::filesystem;
  // The text is built once, before the disk is touched, so the file and the returned asset hold
  // the same content.
  const std::string text = WriteRecordsJson(Records());
  std::error_code ec;
  const fs::path dir = fs::path(filePath).parent_path();
  // A bare name such as "take.json" has an empty parent path and needs no folder. A folder that
  // already exists is not an error, so ec stays clear.
  if (!dir.empty()) fs::create_directories(dir, ec);
  if (ec) throw RecordFileError(filePath + ": cannot make its folder: " + ec.message());
  std::string err;
  if (!engine::WriteFileAtomically(filePath, text, &err))
    throw RecordFileError(filePath + ": cannot be written: " + err);
  // The asset's name is the file name without folder and last extension: "runs/take1.json" gives
  // "take1".
  return std::make_shared<engine::TextAsset>(
      engine::TextAsset{fs::path(filePath).stem().string(), text});
}

void MouseRecorderInputStrategy::Load(const std::string& filePath) {
  // The whole file is parsed before either half is changed, so an exception here leaves both
  // recordings in place.
  Load(ReadRecordsFile(filePath));
}

void MouseRecorderInputStrategy::Load(const engine::TextAsset& text) {
  // The asset's name only labels error messages; "record" stands in when it has none.
  Load(ReadRecordsJson(text.text, text.name.empty() ? "record" : text.name));
}

void MouseRecorderInputStrategy::Load(const MouseRecords& records) {
  // An unset list becomes a new empty one, so neither half is handed a null pointer. A set list is
  // shared with the caller, and later changes to it show in playback.
  _clickRecorderStrategy->SetRecords(records.ClickRecords ? records.ClickRecords
                                                          : std::make_shared<MouseClickRecords>());
  _moveRecorderStrategy->SetRecords(records.MoveRecords ? records.MoveRecords
                                                        : std::make_shared<MouseMoveRecords>());
}

}  // namespace Shared::OrvInput
