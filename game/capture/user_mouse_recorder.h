#pragma once
// Q records a stretch of play (taps and pointer path), P replays it; both set the time scale from
// the configuration asset. A stopped recording is written as a record file under the content
// folder's ResourcesOutside/Data/UserMouseRecords/.

#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/field_codec.h"
#include "engine/core/resources.h"
#include "game/input/mouse_recorder_input_strategy.h"

class UserMouseRecorderConfigData : public engine::Asset {
 public:
  // The recording handed back by the last save.
  std::shared_ptr<engine::TextAsset> RecordsData;
  float MouseRecordingSpeed() const { return _mouseRecordingSpeed; }
  float MouseSimulateSpeed() const { return _mouseSimulateSpeed; }

  static void RegisterFields(engine::TypeBuilder<UserMouseRecorderConfigData>& t);

 private:
  float _mouseRecordingSpeed = 1;
  float _mouseSimulateSpeed = 1;
};

class UserMouseRecorder : public engine::Behaviour {
 public:
  static constexpr const char* kRecordFolder = "ResourcesOutside/Data/UserMouseRecords";

  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;

  // Started on the first frame of the next recorder to run, as P would (--play-record).
  static void PlayOnStart(Shared::OrvInput::MouseRecords records);
  // The path of the last record file written in this run, or empty.
  static const std::string& LastFile();

  // "UserMouseRecord_YYYYMMDDhhmmss.json" for a local time.
  static std::string RecordFileName(const std::tm& local);
  // A path in the folder for that time that names no existing file: a second recording within
  // the same second gets "_2", "_3", ... before the extension.
  static std::string FreeRecordPath(const std::string& folder, const std::tm& local);

  Shared::OrvInput::MouseRecorderInputStrategy* recorder() const { return _mouseRecorder.get(); }

  engine::Ref<UserMouseRecorderConfigData> _config;
  // The local time of a stop (tests fix it).
  std::tm (*localNow)() = nullptr;

 private:
  void StartRecording();
  void StopRecording();
  void StartPlayback();
  void StopPlayback();

  std::shared_ptr<Shared::OrvInput::MouseRecorderInputStrategy> _mouseRecorder;
};
