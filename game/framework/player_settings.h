#pragma once
// The player's own settings: music and effects levels and vibration on or off. A windowed game
// remembers them in the stored preferences and applies them at start-up; automated (headless)
// runs keep the defaults and store nothing.

#include <string>

class PlayerSettings {
 public:
  static inline const std::string MusicKey = "Settings.MusicVolume";
  static inline const std::string EffectsKey = "Settings.EffectsVolume";
  static inline const std::string VibrationKey = "Settings.Vibration";

  // Levels in 0..1 that scale the stage's own music and effect volumes.
  static float music();
  static float effects();
  static bool vibration();
  // Clamped, applied to the audio manager at once, and stored when settings are kept.
  static void set_music(float level);
  static void set_effects(float level);
  static void set_vibration(bool on);

  // Whether the settings are read from and written to the stored preferences; turning it on
  // reads them.
  static void set_kept(bool keep);
  static bool kept();
  // Back to the defaults, kept or not (tests and fresh runs).
  static void Reset();
  // Puts the levels on the scene's audio manager, when there is one.
  static void Apply();
};
