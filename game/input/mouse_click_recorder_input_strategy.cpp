/*
 * Samples the primary button into timed records and plays such a list back as held, down and up
 * states. Each playback step takes the records that have fallen due, folds them into one held
 * state and derives the press by comparing it with the previous step. The button queries return
 * these flags while simulating and otherwise ask the base strategy.
 */
#include "game/input/mouse_click_recorder_input_strategy.h"

#include "engine/core/runtime.h"

namespace Shared::OrvInput {

void MouseClickRecorderInputStrategy::Record() {
  // A virtual call: during playback this samples the played-back button.
  const bool held = GetMouseButton(0);
  _records->push_back(MouseClickRecord{engine::Time::time(), held});
}

void MouseClickRecorderInputStrategy::StepSimulation() {
  // The recording's clock runs at its own speed: at speed 2 a frame of 0.02 s advances it by 0.04
  // s.
  const float t = _simulateTime + engine::Time::deltaTime() * _simulateSpeed;
  const float due = DueTime(_simulateTime, t);
  const MouseClickRecords empty;
  const MouseClickRecords& records = _records ? *_records : empty;
  bool consumed = false, heldNow = false;
  // When one step covers several samples, a single held one is enough, so a short click survives a
  // slow frame.
  while (_simulateRecordIndex < records.size() && records[_simulateRecordIndex].Time <= due) {
    consumed = true;
    heldNow = heldNow || records[_simulateRecordIndex].IsLeftDown;
    ++_simulateRecordIndex;
  }
  const MouseClickRecord* next =
      _simulateRecordIndex < records.size() ? &records[_simulateRecordIndex] : nullptr;
  if (consumed) {
    // Has to come before the next line, which overwrites the previous step's held state.
    _isCurrentFrameMouseDown = heldNow && !_isCurrentFrameMouse;
    _isCurrentFrameMouse = heldNow;
    // The release shows one sample early, in the frame that consumes the last held sample.
    _isCurrentFrameMouseUp = heldNow && next && !next->IsLeftDown;
  } else {
    // No sample was due, so the button stays as it was, unless its release has been shown, which
    // ends the hold now. The up flag is read here before it is cleared below; both edges last one
    // step.
    _isCurrentFrameMouse = _isCurrentFrameMouse && !_isCurrentFrameMouseUp;
    _isCurrentFrameMouseDown = false;
    _isCurrentFrameMouseUp = false;
  }
  _simulateTime = t;
}

void MouseClickRecorderInputStrategy::StopSimulation() {
  _isSimulating = false;
  _simulatingStream.Dispose();
  _simulatingStream = engine::rx::Disposable();
}

namespace {
[[noreturn]] void OnlyPrimary() {
  throw NotImplementedError("only the primary button (0) is recorded and played back");
}
}  // namespace

bool MouseClickRecorderInputStrategy::GetMouseButton(int button) {
  if (!_isSimulating) return DefaultInputStrategy::GetMouseButton(button);
  // Other buttons are refused only during playback, since the samples hold nothing about them.
  if (button != 0) OnlyPrimary();
  return _isCurrentFrameMouse;
}
bool MouseClickRecorderInputStrategy::GetMouseButtonDown(int button) {
  if (!_isSimulating) return DefaultInputStrategy::GetMouseButtonDown(button);
  if (button != 0) OnlyPrimary();
  return _isCurrentFrameMouseDown;
}
bool MouseClickRecorderInputStrategy::GetMouseButtonUp(int button) {
  if (!_isSimulating) return DefaultInputStrategy::GetMouseButtonUp(button);
  if (button != 0) OnlyPrimary();
  return _isCurrentFrameMouseUp;
}

}  // namespace Shared::OrvInput
