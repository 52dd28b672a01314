#pragma once
// Records the primary button once per frame and plays the recording back in place of a person:
// while playing back the three button queries answer from the samples, otherwise from the engine.

#include <memory>
#include <stdexcept>

#include "engine/rx/disposable.h"
#include "game/input/mouse_records.h"
#include "game/input/orv_input.h"
#include "game/input/scene_unload_handler.h"

namespace Shared::OrvInput {

// A query the recorders cannot answer (a button other than the primary one during playback).
class NotImplementedError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class MouseClickRecorderInputStrategy : public DefaultInputStrategy {
 public:
  MouseClickRecorderInputStrategy();
  ~MouseClickRecorderInputStrategy() override;

  bool IsRecording() const { return _isRecording; }
  bool IsSimulating() const { return _isSimulating; }

  // A new recording, a sample in every frame's updates from this frame on.
  void StartRecording();
  // Ends it and rebases the times so that the first sample is at 0 s.
  void StopRecording();
  // The live list, not a copy; SetRecords makes a list live without copying or checking it.
  const std::shared_ptr<MouseClickRecords>& GetRecords() const { return _records; }
  void SetRecords(std::shared_ptr<MouseClickRecords> records) { _records = std::move(records); }

  // Plays the list back on a clock of the scaled frame time × speed, stepped after the updates.
  void StartSimulation(float speed);
  void StopSimulation();

  bool GetMouseButton(int button) override;
  bool GetMouseButtonDown(int button) override;
  bool GetMouseButtonUp(int button) override;

  // Ends both per-frame steps and the scene-unloaded handler.
  virtual void Dispose();

  // The playback step, called once per frame after the updates.
  void StepSimulation();

 private:
  void Record();
  void WatchSceneUnload();

  bool _isRecording = false;
  bool _isSimulating = false;
  std::shared_ptr<MouseClickRecords> _records;
  float _simulateTime = 0;
  float _simulateSpeed = 1;
  size_t _simulateRecordIndex = 0;
  bool _isCurrentFrameMouseDown = false;
  bool _isCurrentFrameMouseUp = false;
  bool _isCurrentFrameMouse = false;
  engine::rx::Disposable _recordingStream;
  engine::rx::Disposable _simulatingStream;
  SceneUnloadHandler _sceneUnloaded;
};

}  // namespace Shared::OrvInput
