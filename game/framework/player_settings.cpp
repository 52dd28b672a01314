/*
 * Keeps the player's levels and vibration switch in one set of values shared by the whole process.
 * A setter changes the value in memory, writes it to the preferences while settings are kept, and
 * for a level passes it on to the audio manager.
 */
#include "game/framework/player_settings.h"

#include <algorithm>

#include "engine/core/prefs.h"
#include "game/framework/orv_audio_manager.h"

namespace {

struct Values {
  float music = 1, effects = 1;
  bool vibration = true, kept = false;
};

// Built on the first call, so it exists whenever it is first asked for.
Values& V() {
  static Values v;
  return v;
}

}  // namespace

float PlayerSettings::music() {
  return V().music;
}
float PlayerSettings::effects() {
  return V().effects;
}
bool PlayerSettings::vibration() {
  return V().vibration;
}

void PlayerSettings::set_music(float level) {
  V().music = std::clamp(level, 0.0f, 1.0f);
  // The clamped level is stored, so 1.5 is saved as 1.
  if (V().kept) engine::Prefs::SetFloat(MusicKey, V().music);
  Apply();
}

void PlayerSettings::set_effects(float level) {
  V().effects = std::clamp(level, 0.0f, 1.0f);
  if (V().kept) engine::Prefs::SetFloat(EffectsKey, V().effects);
  Apply();
}

void PlayerSettings::set_vibration(bool on) {
  V().vibration = on;
  if (V().kept) engine::Prefs::SetInt(VibrationKey, on ? 1 : 0);
}

// Turning this off leaves the current values and the stored ones as they are. Turning it on
// replaces the values in memory, with defaults for absent keys, and does not call Apply.
void PlayerSettings::set_kept(bool keep) {
  V().kept = keep;
  if (!keep) return;
  V().music = std::clamp(engine::Prefs::GetFloat(MusicKey, 1), 0.0f, 1.0f);
  V().effects = std::clamp(engine::Prefs::GetFloat(EffectsKey, 1), 0.0f, 1.0f);
  V().vibration = engine::Prefs::GetInt(VibrationKey, 1) != 0;
}

bool PlayerSettings::kept() {
  return V().kept;
}

void PlayerSettings::Reset() {
  // This clears the kept flag too, so later setters store nothing; preferences already written
  // stay.
  V() = Values{};
}

void PlayerSettings::Apply() {
  // The manager scales by the levels whenever a volume is set; setting its own volumes again
  // puts the new levels on its sources.
  if (OrvAudioManager* audio = OrvAudioManager::I()) {
    audio->SetBgmVolume(audio->BgmVolume());
    audio->SetSEVolume(audio->SeVolume());
  }
}
