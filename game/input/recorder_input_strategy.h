#pragma once
// What the click and the move recorders share: a recording sampled in every frame's updates
// (Derived::Record), a playback stepped after them (Derived::StepSimulation) on a clock of the
// scaled frame time x speed, and a scene unload that ends both (Derived::StopSimulation).

#include <memory>

#include "engine/rx/disposable.h"
#include "engine/rx/frame_streams.h"
#include "game/input/mouse_records.h"
#include "game/input/orv_input.h"
#include "game/input/scene_unload_handler.h"

namespace Shared::OrvInput {

template <class Derived, class Records>
class RecorderInputStrategy : public DefaultInputStrategy {
 public:
  RecorderInputStrategy() : _records(std::make_shared<Records>()) {}
  RecorderInputStrategy(const RecorderInputStrategy&) = delete;
  RecorderInputStrategy& operator=(const RecorderInputStrategy&) = delete;
  ~RecorderInputStrategy() override { RecorderInputStrategy::Dispose(); }

  bool IsRecording() const { return _isRecording; }
  bool IsSimulating() const { return _isSimulating; }

  // A new recording, a sample in every frame's updates from this frame on.
  void StartRecording() {
    _records = std::make_shared<Records>();
    _isRecording = true;
    _recordingStream.Dispose();
    _recordingStream = engine::rx::EveryUpdate().Subscribe([this] { self().Record(); });
    WatchSceneUnload();
  }
  // Ends it and rebases the times so that the first sample is at 0 s.
  void StopRecording() {
    _isRecording = false;
    _recordingStream.Dispose();
    _recordingStream = engine::rx::Disposable();
    if (_records) RebaseTimes(*_records);
  }
  // The live list, not a copy; SetRecords makes a list live without copying or checking it.
  const std::shared_ptr<Records>& GetRecords() const { return _records; }
  void SetRecords(std::shared_ptr<Records> records) { _records = std::move(records); }

  // Plays the list back, stepped once per frame after the updates.
  void StartSimulation(float speed) {
    _isSimulating = true;
    _simulateTime = 0;
    _simulateSpeed = speed;
    _simulateRecordIndex = 0;
    _simulatingStream.Dispose();
    _simulatingStream =
        engine::rx::EveryLateUpdate().Subscribe([this] { self().StepSimulation(); });
    WatchSceneUnload();
  }

  // Ends both per-frame steps and the scene-unloaded handler.
  virtual void Dispose() {
    _recordingStream.Dispose();
    _simulatingStream.Dispose();
    _sceneUnloaded.Remove();
  }

 protected:
  bool _isRecording = false;
  bool _isSimulating = false;
  std::shared_ptr<Records> _records;
  float _simulateTime = 0;
  float _simulateSpeed = 1;
  size_t _simulateRecordIndex = 0;
  engine::rx::Disposable _recordingStream;
  engine::rx::Disposable _simulatingStream;

 private:
  Derived& self() { return static_cast<Derived&>(*this); }
  void WatchSceneUnload() {
    // One handler for the strategy's life: an unload ends whatever runs.
    _sceneUnloaded.Register([this] {
      if (_isRecording) StopRecording();
      if (_isSimulating) self().StopSimulation();
    });
  }

  SceneUnloadHandler _sceneUnloaded;
};

}  // namespace Shared::OrvInput
