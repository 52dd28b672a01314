/*
 * Picks a haptic back end from the haptics setting and forwards vibration requests to it. The
 * manager asks the factory for a vibrator on first use, the factory initialises it before handing
 * it over, and the manager releases and drops it on destruction. The gamepad back end holds one
 * start of SDL's controller subsystem and at most one open controller, and searches again at each
 * request while it has none.
 */
#include "game/framework/orv_vibrate.h"

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/sdk/sdk.h"
#include "game/framework/player_settings.h"

void iOSVibrator::Initialize() {
  engine::sdk::Haptics::current().Prepare();
}

void iOSVibrator::Vibrate(VibrateType type) {
  auto& h = engine::sdk::Haptics::current();
  switch (type) {
    case VibrateType::Medium:
      h.MediumImpact();
      break;
    case VibrateType::Heavy:
      h.HeavyImpact();
      break;
    default:
      h.SelectionChanged();
      break;
  }
}

void iOSVibrator::Release() {
  engine::sdk::Haptics::current().Release();
}

// Heavy drives both motors hard for 60 ms, while the default case leaves the low motor still and
// gives a 12 ms tick. That case serves Selection and values outside the enumeration.
GamepadVibrator::Pulse GamepadVibrator::PulseFor(VibrateType type) {
  switch (type) {
    case VibrateType::Heavy:
      return {0xFFFF, 0xC000, 60};
    case VibrateType::Medium:
      return {0x9000, 0x6000, 35};
    default:
      return {0x0000, 0x3000, 12};
  }
}

// Release may already have run through the manager. The fields it clears make this second call do
// nothing.
GamepadVibrator::~GamepadVibrator() {
  Release();
}

void GamepadVibrator::Initialize() {
  // SDL counts subsystem starts, so a repeated start would need a second quit. The flag keeps them
  // paired.
  if (subsystem_) return;
  // No controller support (or none plugged in) leaves a vibrator that does nothing.
  subsystem_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (subsystem_) Open();
}

bool GamepadVibrator::Open() {
  if (controller_) return true;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    // The index runs over all joysticks, and those without a game controller mapping are passed
    // over, as are devices that fail to open.
    if (!SDL_IsGameController(i)) continue;
    if (SDL_GameController* c = SDL_GameControllerOpen(i)) {
      controller_ = c;
      return true;
    }
  }
  return false;
}

void GamepadVibrator::Vibrate(VibrateType type) {
  if (!subsystem_) return;
  auto* c = static_cast<SDL_GameController*>(controller_);
  // An unplugged controller has to be closed and forgotten first, otherwise Open would return at
  // once with the dead handle and never look for another.
  if (c && !SDL_GameControllerGetAttached(c)) {
    SDL_GameControllerClose(c);
    controller_ = nullptr;
  }
  if (!Open()) return;  // a controller plugged in later is picked up here
  const Pulse p = PulseFor(type);
  SDL_GameControllerRumble(static_cast<SDL_GameController*>(controller_), p.low, p.high,
                           p.milliseconds);
}

void GamepadVibrator::Release() {
  // The controller is closed before the subsystem it belongs to is shut down.
  if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
  controller_ = nullptr;
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  subsystem_ = false;
}

std::unique_ptr<IVibrate> VibratorFactory::GetVibrator() {
  namespace sdk = engine::sdk;
  const std::string choice = sdk::Settings::current().GetString(sdk::setting::kHaptics, "none");
  std::unique_ptr<IVibrate> v;
  if (choice == "gamepad") {
    v = std::make_unique<GamepadVibrator>();
  } else if (choice == "ios") {
    v = std::make_unique<iOSVibrator>();
  } else {
    // "none" and an unknown word both end in the empty vibrator, but only the unknown word is
    // warned about.
    if (choice != "none")
      sdk::Settings::current().WarnOnce(sdk::setting::kHaptics,
                                        "setting haptics (TORVANE_HAPTICS) is not none, gamepad "
                                        "or ios; there is no haptic feedback");
    v = std::make_unique<EmptyVibrator>();
  }
  v->Initialize();
  return v;
}

IVibrate& OrvVibrateManager::Vibrator() {
  if (!_Vibrator) _Vibrator = VibratorFactory::GetVibrator();
  return *_Vibrator;
}

void OrvVibrateManager::Vibrate(VibrateType type) {
  // The setting is tested first, so no vibrator is created by this call while vibration is off.
  if (PlayerSettings::vibration()) Vibrator().Vibrate(type);
}

void OrvVibrateManager::OnDestroy() {
  if (!_Vibrator) return;
  _Vibrator->Release();
  _Vibrator.reset();
}

TORVANE_TYPE(OrvVibrateManager, "OrvVibrateManager") {
  OrvVibrateManager::RegisterFields(t);
}
