/*
 * Plays a named sound when a result panel is enabled or a button is clicked, and switches off the
 * objects the panel lists. Both components go through one helper, which ignores an empty name.
 */
#include "game/stage/result_feedback.h"

#include "engine/core/field_codec.h"
#include "game/framework/orv_audio_manager.h"

namespace Torvane {

namespace {
void PlayEffect(const std::string& name) {
  // A scene without the audio manager (a test rig, a demo) simply stays silent.
  if (OrvAudioManager* audio = OrvAudioManager::I(); audio && !name.empty())
    audio->PlaySE(name, false);
}
}  // namespace

void ResultPanelFeedback::OnEnable() {
  PlayEffect(_seName);
  for (auto& o : _hideWhileShown)
    if (o) o->SetActive(false);
}

void ButtonSound::OnStart() {
  // The listener tests this reference on each click before it reads the sound name.
  engine::Ref<ButtonSound> self(this);
  _button->onClick.AddListener([self] {
    if (self) PlayEffect(self->_seName);
  });
}

}  // namespace Torvane

using namespace Torvane;

TORVANE_TYPE(ResultPanelFeedback, "ResultPanelFeedback") {
  t.Field("_seName", &ResultPanelFeedback::_seName);
  t.Field("_hideWhileShown", &ResultPanelFeedback::_hideWhileShown);
}

TORVANE_TYPE(ButtonSound, "ButtonSound") {
  t.Field("_button", &ButtonSound::_button);
  t.Field("_seName", &ButtonSound::_seName);
}
