#pragma once
// Records the primary button once per frame and plays the recording back in place of a person:
// while playing back the three button queries answer from the samples, otherwise from the engine.

#include <stdexcept>

#include "game/input/recorder_input_strategy.h"

namespace Shared::OrvInput {

// A query the recorders cannot answer (a button other than the primary one during playback).
class NotImplementedError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class MouseClickRecorderInputStrategy
    : public RecorderInputStrategy<MouseClickRecorderInputStrategy, MouseClickRecords> {
 public:
  // From then on the buttons pass through to the engine.
  void StopSimulation();

  bool GetMouseButton(int button) override;
  bool GetMouseButtonDown(int button) override;
  bool GetMouseButtonUp(int button) override;

  // The playback step, called once per frame after the updates.
  void StepSimulation();

 private:
  friend RecorderInputStrategy;
  void Record();

  bool _isCurrentFrameMouseDown = false;
  bool _isCurrentFrameMouseUp = false;
  bool _isCurrentFrameMouse = false;
};

}  // namespace Shared::OrvInput
