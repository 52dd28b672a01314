#pragma once
// Records the pointer once per frame as fractions of the screen and plays it back, interpolated on
// the playback clock and turned into pixels with the screen size of the moment, so a recording
// replays proportionally on another resolution.

#include "game/input/recorder_input_strategy.h"

namespace Shared::OrvInput {

class MouseMoveRecorderInputStrategy
    : public RecorderInputStrategy<MouseMoveRecorderInputStrategy, MouseMoveRecords> {
 public:
  // From then on the pointer passes through to the engine.
  void StopSimulation() { _isSimulating = false; }

  // The played-back position while playing a non-empty list, else the engine's.
  engine::Vector3 mousePosition() override { return GetMousePosition(); }

  // The playback step, called once per frame after the updates.
  void StepSimulation();

 private:
  friend RecorderInputStrategy;
  static engine::Vector2 MousePositionToViewportPosition(engine::Vector3 position);
  static engine::Vector3 ViewportPositionToMousePosition(engine::Vector2 viewport);
  engine::Vector3 GetMousePosition();
  void Record();

  engine::Vector3 _currentMousePosition{0, 0, 0};
};

}  // namespace Shared::OrvInput
