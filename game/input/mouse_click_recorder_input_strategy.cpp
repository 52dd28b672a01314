#include "game/input/mouse_click_recorder_input_strategy.h"

#include "engine/core/runtime.h"
#include "engine/rx/frame_streams.h"

namespace Shared::OrvInput {

MouseClickRecorderInputStrategy::MouseClickRecorderInputStrategy()
    : _records(std::make_shared<MouseClickRecords>()) {}

MouseClickRecorderInputStrategy::~MouseClickRecorderInputStrategy() {
  MouseClickRecorderInputStrategy::Dispose();
}

void MouseClickRecorderInputStrategy::WatchSceneUnload() {
  // One handler for the strategy's life: an unload ends whatever runs.
  _sceneUnloaded.Register([this] {
    if (_isRecording) StopRecording();
    if (_isSimulating) StopSimulation();
  });
}

void MouseClickRecorderInputStrategy::StartRecording() {
  _records = std::make_shared<MouseClickRecords>();
  _isRecording = true;
  _recordingStream.Dispose();
  _recordingStream = engine::rx::EveryUpdate().Subscribe([this] { Record(); });
  WatchSceneUnload();
}

void MouseClickRecorderInputStrategy::Record() {
  // A virtual call: during playback this samples the played-back button.
  const bool held = GetMouseButton(0);
  _records->push_back(MouseClickRecord{engine::Time::time(), held});
}

void MouseClickRecorderInputStrategy::StopRecording() {
  _isRecording = false;
  _recordingStream.Dispose();
  _recordingStream = engine::rx::Disposable();
  if (_records) RebaseTimes(*_records);
}

void MouseClickRecorderInputStrategy::StartSimulation(float speed) {
  _isSimulating = true;
  _simulateTime = 0;
  _simulateSpeed = speed;
  _simulateRecordIndex = 0;
  _simulatingStream.Dispose();
  _simulatingStream = engine::rx::EveryLateUpdate().Subscribe([this] { StepSimulation(); });
  WatchSceneUnload();
}

void MouseClickRecorderInputStrategy::StepSimulation() {
  const float t = _simulateTime + engine::Time::deltaTime() * _simulateSpeed;
  const float due = DueTime(_simulateTime, t);
  const MouseClickRecords empty;
  const MouseClickRecords& records = _records ? *_records : empty;
  bool consumed = false, heldNow = false;
  while (_simulateRecordIndex < records.size() && records[_simulateRecordIndex].Time <= due) {
    consumed = true;
    heldNow = heldNow || records[_simulateRecordIndex].IsLeftDown;
    ++_simulateRecordIndex;
  }
  const MouseClickRecord* next =
      _simulateRecordIndex < records.size() ? &records[_simulateRecordIndex] : nullptr;
  if (consumed) {
    _isCurrentFrameMouseDown = heldNow && !_isCurrentFrameMouse;
    _isCurrentFrameMouse = heldNow;
    // The release shows one sample early, in the frame that consumes the last held sample.
    _isCurrentFrameMouseUp = heldNow && next && !next->IsLeftDown;
  } else {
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

void MouseClickRecorderInputStrategy::Dispose() {
  _recordingStream.Dispose();
  _simulatingStream.Dispose();
  _sceneUnloaded.Remove();
}

}  // namespace Shared::OrvInput
