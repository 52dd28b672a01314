#pragma once
// Records the pointer once per frame as fractions of the screen and plays it back, interpolated on
// the playback clock and turned into pixels with the screen size of the moment, so a recording
// replays proportionally on another resolution.

#include <memory>

#include "engine/rx/disposable.h"
#include "game/input/mouse_records.h"
#include "game/input/orv_input.h"
#include "game/input/scene_unload_handler.h"

namespace Shared::OrvInput {

class MouseMoveRecorderInputStrategy : public DefaultInputStrategy {
 public:
  MouseMoveRecorderInputStrategy();
  ~MouseMoveRecorderInputStrategy() override;

  bool IsRecording() const { return _isRecording; }
  bool IsSimulating() const { return _isSimulating; }

  void StartRecording();
  void StopRecording();
  const std::shared_ptr<MouseMoveRecords>& GetRecords() const { return _records; }
  void SetRecords(std::shared_ptr<MouseMoveRecords> records) { _records = std::move(records); }

  void StartSimulation(float speed);
  // From then on the pointer passes through to the engine.
  void StopSimulation() { _isSimulating = false; }

  // The played-back position while playing a non-empty list, else the engine's.
  engine::Vector3 mousePosition() override { return GetMousePosition(); }

  virtual void Dispose();

  // The playback step, called once per frame after the updates.
  void StepSimulation();

 private:
  static engine::Vector2 MousePositionToViewportPosition(engine::Vector3 position);
  static engine::Vector3 ViewportPositionToMousePosition(engine::Vector2 viewport);
  engine::Vector3 GetMousePosition();
  void Record();
  void WatchSceneUnload();

  bool _isRecording = false;
  bool _isSimulating = false;
  std::shared_ptr<MouseMoveRecords> _records;
  float _simulateTime = 0;
  float _simulateSpeed = 1;
  size_t _simulateRecordIndex = 0;
  engine::Vector3 _currentMousePosition{0, 0, 0};
  engine::rx::Disposable _recordingStream;
  engine::rx::Disposable _simulatingStream;
  SceneUnloadHandler _sceneUnloaded;
};

}  // namespace Shared::OrvInput
