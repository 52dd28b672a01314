/*
 * Records the pointer as a fraction of the screen and plays it back by blending between
 * neighbouring samples. Fractions let a recording fit another resolution: x 960 on a screen 1920
 * wide is stored as 0.5 and becomes 640 on one 1280 wide. Each step advances the playback clock,
 * moves the index to the last sample due and works out the position that GetMousePosition then
 * returns.
 */
#include "game/input/mouse_move_recorder_input_strategy.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/platform/screen.h"

namespace Shared::OrvInput {

void MouseMoveRecorderInputStrategy::Record() {
  // Reads this object's own position: during playback that is the played-back one.
  const engine::Vector2 v = MousePositionToViewportPosition(GetMousePosition());
  _records->push_back(MouseMoveRecord{engine::Time::time(), v});
}

void MouseMoveRecorderInputStrategy::StepSimulation() {
  // Without samples the clock stands still too. The check also keeps size() - 1 below from
  // wrapping around.
  if (!_records || _records->empty()) return;
  const MouseMoveRecords& records = *_records;
  const float t = _simulateTime + engine::Time::deltaTime() * _simulateSpeed;
  const float due = DueTime(_simulateTime, t);
  // The list may have been replaced by a shorter one since the last step.
  _simulateRecordIndex = std::min(_simulateRecordIndex, records.size() - 1);
  // Looks one sample ahead, so the index rests on the last one due and never leaves the list.
  while (_simulateRecordIndex + 1 < records.size() && records[_simulateRecordIndex + 1].Time <= due)
    ++_simulateRecordIndex;
  const MouseMoveRecord& a = records[_simulateRecordIndex];
  // Converted again at each step, so a change of screen size during playback is followed.
  const engine::Vector3 pa = ViewportPositionToMousePosition(a.Viewport);
  if (_simulateRecordIndex + 1 < records.size()) {
    const MouseMoveRecord& b = records[_simulateRecordIndex + 1];
    const engine::Vector3 pb = ViewportPositionToMousePosition(b.Viewport);
    // With samples at 1.0 and 1.5 and the clock at 1.2, u is 0.4. Before the first sample u clamps
    // to 0 and the pointer waits there.
    const float u = std::clamp((t - a.Time) / (b.Time - a.Time), 0.0f, 1.0f);
    _currentMousePosition = pa + u * (pb - pa);
  } else {
    // Past the last sample the pointer stays where it ended.
    _currentMousePosition = pa;
  }
  _simulateTime = t;
}

engine::Vector3 MouseMoveRecorderInputStrategy::GetMousePosition() {
  if (_isSimulating && _records && !_records->empty()) return _currentMousePosition;
  return DefaultInputStrategy::mousePosition();
}

engine::Vector2 MouseMoveRecorderInputStrategy::MousePositionToViewportPosition(
    engine::Vector3 position) {
  return {position.x / static_cast<float>(engine::Screen::width()),
          position.y / static_cast<float>(engine::Screen::height())};
}

engine::Vector3 MouseMoveRecorderInputStrategy::ViewportPositionToMousePosition(
    engine::Vector2 viewport) {
  return {viewport.x * static_cast<float>(engine::Screen::width()),
          viewport.y * static_cast<float>(engine::Screen::height()), 0};
}

}  // namespace Shared::OrvInput
