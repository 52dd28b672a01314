/*
 * Switches the game's input between live play, recording and playback. Starting either mode sets
 * the time scale from the configuration and injects the one shared recorder strategy into
 * OrvInput; stopping sets the scale back to 1 and injects the in-game strategy again. Stopping a
 * recording also writes it to a file. A recording queued through PlayOnStart waits in a run-wide
 * service until a recorder's update takes it.
 */
#include "game/capture/user_mouse_recorder.h"

#include <cstdio>
#include <filesystem>

#include "engine/core/field_codec.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "game/stage/in_game_input_manager.h"

using Shared::OrvInput::MouseRecords;
using Shared::OrvInput::OrvInput;

namespace {

// Per run: a recording to play on the first frame, and the last file written. Both outlive the
// recorder behaviour, which a scene reload replaces.
class CaptureRunState : public engine::Service {
 public:
  std::optional<MouseRecords> playOnStart;
  std::string lastFile;
};

CaptureRunState& RunState() {
  return engine::Runtime::Current().GetService<CaptureRunState>();
}

std::tm LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

}  // namespace

void UserMouseRecorderConfigData::RegisterFields(
    engine::TypeBuilder<UserMouseRecorderConfigData>& t) {
  // The registered names have no leading underscore, unlike the members they are bound to.
  t.Field("MouseRecordingSpeed", &UserMouseRecorderConfigData::_mouseRecordingSpeed);
  t.Field("MouseSimulateSpeed", &UserMouseRecorderConfigData::_mouseSimulateSpeed);
}

void UserMouseRecorder::PlayOnStart(MouseRecords records) {
  // One slot only: a second call before a recorder's next update replaces the first recording.
  RunState().playOnStart = std::move(records);
}

const std::string& UserMouseRecorder::LastFile() {
  return RunState().lastFile;
}

std::string UserMouseRecorder::RecordFileName(const std::tm& t) {
  char name[96];
  // tm_year counts from 1900 and tm_mon from zero, so 100 and 0 print as 200001.
  std::snprintf(name, sizeof name, "UserMouseRecord_%02d%02d%02d%02d%02d%02d.json",
                t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return name;
}

std::string UserMouseRecorder::FreeRecordPath(const std::string& folder, const std::tm& local) {
  namespace fs = std::filesystem;
  const std::string name = RecordFileName(local);
  fs::path path = fs::path(folder) / name;
  // Suffixes are added to the original stem, so a third file ends in "_3" and not in "_2_3".
  const std::string stem = path.stem().string();
  std::error_code ec;
  // If the check itself fails, exists returns false through ec, and the loop ends with the current
  // path instead of throwing. The name is only checked, not reserved.
  for (int n = 2; fs::exists(path, ec); ++n)
    path = fs::path(folder) / (stem + "_" + std::to_string(n) + ".json");
  return path.string();
}

void UserMouseRecorder::OnCreate() {
  // Without a configuration no recorder is created, and disabling the behaviour keeps OnUpdate
  // from using the null pointer.
  if (!_config) {
    set_enabled(false);
    return;
  }
  _mouseRecorder = std::make_shared<Shared::OrvInput::MouseRecorderInputStrategy>();
}

void UserMouseRecorder::OnUpdate() {
  if (auto& pending = RunState().playOnStart) {
    _mouseRecorder->Load(*pending);
    // Cleared so that the recording starts once and not on every frame.
    pending.reset();
    if (_mouseRecorder->IsRecording()) StopRecording();
    if (_mouseRecorder->IsSimulating()) StopPlayback();
    StartPlayback();
  }
  // Each key first ends the other mode, then toggles its own. Q during playback therefore stops it
  // and starts recording, while P during a recording saves it and goes straight into playback.
  if (OrvInput::GetKeyDown(engine::KeyCode::Q)) {
    if (_mouseRecorder->IsSimulating()) StopPlayback();
    if (_mouseRecorder->IsRecording())
      StopRecording();
    else
      StartRecording();
  }
  if (OrvInput::GetKeyDown(engine::KeyCode::P)) {
    if (_mouseRecorder->IsRecording()) StopRecording();
    if (_mouseRecorder->IsSimulating())
      StopPlayback();
    else
      StartPlayback();
  }
}

void UserMouseRecorder::StartRecording() {
  engine::Time::set_timeScale(_config->MouseRecordingSpeed());
  _mouseRecorder->StartRecording();
  OrvInput::InjectInputStrategy(_mouseRecorder);
}

void UserMouseRecorder::StopRecording() {
  engine::Time::set_timeScale(1);
  _mouseRecorder->StopRecording();
  // Live input and normal speed are back before the file is written, so a failed save does not
  // leave the game in recording mode.
  OrvInput::InjectInputStrategy(Torvane::InGameInputManager::InputStrategy());
  const std::string folder = engine::Application::contentPath() + "/" + kRecordFolder;
  const std::string path = FreeRecordPath(folder, localNow ? localNow() : LocalNow());
  // Cleared first so that a failed save does not leave the previous recording's data here.
  // lastFile, in contrast, keeps the path of the last successful save.
  _config->RecordsData = nullptr;
  try {
    _config->RecordsData = _mouseRecorder->Save(path);
    RunState().lastFile = path;
    engine::Log::Info("recording saved to " + path, this);
  } catch (const Shared::OrvInput::RecordFileError& e) {
    // The recording stays in memory and can still be played back.
    engine::Log::Error(e.what(), this);
  }
}

void UserMouseRecorder::StartPlayback() {
  engine::Time::set_timeScale(_config->MouseSimulateSpeed());
  // The time scale alone sets how fast playback runs: both halves count scaled time.
  _mouseRecorder->StartSimulation(1);
  OrvInput::InjectInputStrategy(_mouseRecorder);
}

void UserMouseRecorder::StopPlayback() {
  engine::Time::set_timeScale(1);
  _mouseRecorder->StopSimulation();
  OrvInput::InjectInputStrategy(Torvane::InGameInputManager::InputStrategy());
}

void UserMouseRecorder::OnDestroy() {
  // The pointer is null when OnCreate found no configuration.
  if (_mouseRecorder) _mouseRecorder->Dispose();
  // The time scale is global and outlives this object; without the reset, a scene change during
  // recording or playback would keep its speed.
  engine::Time::set_timeScale(1);
}

TORVANE_TYPE(UserMouseRecorderConfigData, "UserMouseRecorderConfigData") {
  UserMouseRecorderConfigData::RegisterFields(t);
}

TORVANE_TYPE(UserMouseRecorder, "UserMouseRecorder") {
  t.Field("_config", &UserMouseRecorder::_config);
}
