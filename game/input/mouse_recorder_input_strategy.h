#pragma once
// The click and motion recorders joined into one strategy, and record files: Save writes the two
// halves' recordings, Load reads a file back into them.

#include <memory>
#include <string>

#include "engine/core/resources.h"
#include "game/input/mouse_click_recorder_input_strategy.h"
#include "game/input/mouse_move_recorder_input_strategy.h"

namespace Shared::OrvInput {

class MouseRecorderInputStrategy : public DefaultInputStrategy {
 public:
  MouseRecorderInputStrategy();
  ~MouseRecorderInputStrategy() override;

  bool IsRecording() const { return _isRecording; }
  bool IsSimulating() const { return _isSimulating; }

  void StartRecording();
  void StopRecording();
  void StartSimulation(float speed);
  void StopSimulation();
  virtual void Dispose();

  engine::Vector3 mousePosition() override;
  bool GetMouseButton(int button) override;
  bool GetMouseButtonDown(int button) override;
  bool GetMouseButtonUp(int button) override;

  // Both halves' recordings as a record file, written atomically (folders made as needed); the
  // returned resource holds the file's text and name. Throws RecordFileError when it cannot be
  // written.
  std::shared_ptr<engine::TextAsset> Save(const std::string& filePath);
  // Reads a record file into both halves. On any error (RecordFileError) both keep what they had.
  void Load(const std::string& filePath);
  void Load(const engine::TextAsset& text);
  // Makes the two lists live in the halves.
  void Load(const MouseRecords& records);

  MouseRecords Records() const;
  MouseClickRecorderInputStrategy& ClickRecorder() { return *_clickRecorderStrategy; }
  MouseMoveRecorderInputStrategy& MoveRecorder() { return *_moveRecorderStrategy; }

 private:
  std::unique_ptr<MouseClickRecorderInputStrategy> _clickRecorderStrategy;
  std::unique_ptr<MouseMoveRecorderInputStrategy> _moveRecorderStrategy;
  bool _isRecording = false;
  bool _isSimulating = false;
};

}  // namespace Shared::OrvInput
