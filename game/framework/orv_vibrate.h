#pragma once
// Haptic feedback through a swappable vibrator: none (the default), the phone's haptics, or a
// gamepad's rumble, chosen by the haptics setting. The manager creates its vibrator on first use
// and releases it once when it is destroyed.

#include <cstdint>
#include <memory>

#include "game/framework/orv_singleton_behaviour.h"

enum class VibrateType : std::int32_t { Heavy = 0, Medium = 1, Selection = 2 };

class IVibrate {
 public:
  virtual ~IVibrate() = default;
  virtual void Initialize() = 0;
  virtual void Vibrate(VibrateType type) = 0;
  virtual void Release() = 0;
};

class EmptyVibrator : public IVibrate {
 public:
  void Initialize() override {}
  void Vibrate(VibrateType) override {}
  void Release() override {}
};

// Over the phone's haptics plug-in; a value outside the enumeration is a selection change.
class iOSVibrator : public IVibrate {
 public:
  void Initialize() override;
  void Vibrate(VibrateType type) override;
  void Release() override;
};

// Over SDL's game-controller rumble on the first controller found (when one is plugged in);
// heavy, medium and selection are three strengths and lengths.
class GamepadVibrator : public IVibrate {
 public:
  struct Pulse {
    std::uint16_t low, high;  // motor strengths
    std::uint32_t milliseconds;
  };
  static Pulse PulseFor(VibrateType type);

  ~GamepadVibrator() override;
  void Initialize() override;
  void Vibrate(VibrateType type) override;
  void Release() override;
  bool hasController() const { return controller_ != nullptr; }

 private:
  bool Open();
  void* controller_ = nullptr;  // SDL_GameController
  bool subsystem_ = false;
};

struct VibratorFactory {
  VibratorFactory() = delete;
  // A new, initialised vibrator: the empty one unless the haptics setting asks for "gamepad" or
  // "ios".
  static std::unique_ptr<IVibrate> GetVibrator();
};

class OrvVibrateManager : public OrvSingletonBehaviour<OrvVibrateManager> {
 public:
  IVibrate& Vibrator();
  // Nothing when the player turned vibration off.
  void Vibrate(VibrateType type);
  bool hasVibrator() const { return _Vibrator != nullptr; }
  void OnDestroy() override;

 private:
  std::unique_ptr<IVibrate> _Vibrator;
};
