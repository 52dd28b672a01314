#pragma once
// The input facade: every game read of the pointer or the keyboard goes through OrvInput, which
// forwards to one replaceable strategy (straight from the engine, gated by the UI, or a recording).

#include <memory>

#include "engine/input/input.h"
#include "engine/math/math.h"

namespace Shared::OrvInput {

class IInputStrategy {
 public:
  virtual ~IInputStrategy() = default;
  virtual engine::Vector3 mousePosition() = 0;
  virtual bool GetMouseButton(int button) = 0;
  virtual bool GetMouseButtonDown(int button) = 0;
  virtual bool GetMouseButtonUp(int button) = 0;
  virtual bool GetKey(engine::KeyCode key) = 0;
  virtual bool GetKeyDown(engine::KeyCode key) = 0;
  virtual bool GetKeyUp(engine::KeyCode key) = 0;
};

// Passes every query to the engine's input unchanged; the base of every other strategy.
class DefaultInputStrategy : public IInputStrategy {
 public:
  engine::Vector3 mousePosition() override { return engine::Input::mousePosition(); }
  bool GetMouseButton(int button) override { return engine::Input::GetMouseButton(button); }
  bool GetMouseButtonDown(int button) override { return engine::Input::GetMouseButtonDown(button); }
  bool GetMouseButtonUp(int button) override { return engine::Input::GetMouseButtonUp(button); }
  bool GetKey(engine::KeyCode key) override { return engine::Input::GetKey(key); }
  bool GetKeyDown(engine::KeyCode key) override { return engine::Input::GetKeyDown(key); }
  bool GetKeyUp(engine::KeyCode key) override { return engine::Input::GetKeyUp(key); }
};

// Static only. The strategy is process-wide: it survives scene loads and changes only by injection.
class OrvInput {
 public:
  OrvInput() = delete;

  static engine::Vector3 mousePosition() { return _inputStrategy->mousePosition(); }
  static bool GetMouseButton(int button) { return _inputStrategy->GetMouseButton(button); }
  static bool GetMouseButtonDown(int button) { return _inputStrategy->GetMouseButtonDown(button); }
  static bool GetMouseButtonUp(int button) { return _inputStrategy->GetMouseButtonUp(button); }
  static bool GetKey(engine::KeyCode key) { return _inputStrategy->GetKey(key); }
  static bool GetKeyDown(engine::KeyCode key) { return _inputStrategy->GetKeyDown(key); }
  static bool GetKeyUp(engine::KeyCode key) { return _inputStrategy->GetKeyUp(key); }

  // Callers always pass a strategy; the facade shares ownership with whoever made it.
  static void InjectInputStrategy(std::shared_ptr<IInputStrategy> inputStrategy) {
    _inputStrategy = std::move(inputStrategy);
  }

 private:
  static inline std::shared_ptr<IInputStrategy> _inputStrategy =
      std::make_shared<DefaultInputStrategy>();
};

}  // namespace Shared::OrvInput
