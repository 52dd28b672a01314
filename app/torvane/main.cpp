// The game executable: loads a scene from content and runs the frame loop.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/script.h"
#include "app/state_dump.h"
#include "app/stop_signal.h"
#include "app/torvane/window_loop.h"
#include "engine/content/content.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "game/capture/user_mouse_recorder.h"
#include "game/framework/player_settings.h"
#include "game/monetisation/services_panel.h"
#include "game/stage/stage_progression.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

int Fail(const std::string& msg) {
  std::fprintf(stderr, "torvane: %s\n", msg.c_str());
  return 2;
}

std::string FindContent(const std::string& requested) {
  if (!requested.empty()) return requested;
  std::error_code ec;
  if (fs::is_directory("content", ec)) return "content";
  return TORVANE_SOURCE_DIR "/content";
}

// A closed standard stream is reopened on /dev/null, so that no file opened later takes its
// number and receives what was meant for the stream. Returns whether stdout was closed.
bool GuardStandardStreams() {
  bool stdoutClosed = false;
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    if (fd == 1) stdoutClosed = true;
    const int n = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (n >= 0 && n != fd) {
      dup2(n, fd);
      close(n);
    }
  }
  return stdoutClosed;
}

const char* SignalName(int sig) {
  return sig == SIGINT ? "SIGINT" : sig == SIGTERM ? "SIGTERM" : "a signal";
}

// The one line a headless run ends with.
std::string Summary(const nlohmann::json& dump, int frames, int stopSignal, double wallSeconds) {
  const auto& state = dump["gameState"];
  char buf[256];
  std::snprintf(buf, sizeof buf, "%s after %d frames: game state %s, %.2f s of game time in %.2f s",
                stopSignal
                    ? (std::string("headless run stopped by ") + SignalName(stopSignal)).c_str()
                    : "headless run ended",
                frames, state.is_string() ? state.get<std::string>().c_str() : "(no stage)",
                dump.value("time", 0.0), wallSeconds);
  return buf;
}

// The scenes --scene can load: the scene files of the content folder, by name.
std::string SceneList(const std::string& content) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(fs::path(content) / "Scenes", ec))
    if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  std::string out = "scenes:";
  for (const auto& n : names) out += " " + n;
  return out + "\n";
}

}  // namespace

int main(int argc, char** argv) {
  const auto started = std::chrono::steady_clock::now();
  const bool stdoutClosed = GuardStandardStreams();
  // A reader that went away is a write error to report, not a silent end.
  signal(SIGPIPE, SIG_IGN);
  torvane::app::InstallStopSignals();
  torvane::app::Options opt;
  try {
    opt = torvane::app::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::invalid_argument& e) {
    return Fail(e.what());
  }
  if (opt.help) {
    std::fputs(torvane::app::UsageText().c_str(), stdout);
    std::fputs(SceneList(FindContent(opt.content)).c_str(), stdout);
    return 0;
  }
  if (opt.version) {
    std::printf("torvane %s\n", TORVANE_VERSION);
    return 0;
  }

  if (opt.dump_state == "-" && stdoutClosed)
    return Fail("cannot write the state dump to standard output: it is closed");

  const std::string content = FindContent(opt.content);
  std::error_code ec;
  if (!fs::is_directory(content, ec))
    return Fail("content folder \"" + content + "\" does not exist");
  Application::set_contentPath(content);
  Application::set_isEditor(opt.authoring);
  Screen::SetSize(opt.screen_w, opt.screen_h);
  if (opt.safe_area) {
    const auto& a = *opt.safe_area;
    Screen::SetSafeArea(Rect{a[0], a[1], a[2], a[3]});
  }

  // A bad record file stops the run before anything is loaded.
  std::optional<Shared::OrvInput::MouseRecords> record;
  if (!opt.play_record.empty()) {
    try {
      record = Shared::OrvInput::ReadRecordsFile(opt.play_record);
    } catch (const Shared::OrvInput::RecordFileError& e) {
      return Fail(e.what());
    }
  }

  // A window resumes the player's stage and keeps the progress; a headless run plays the stage it
  // is told (stage 1 by default) and stores nothing.
  Torvane::StageProgression::set_keepsProgress(!opt.headless);
  PlayerSettings::set_kept(!opt.headless);
  if (opt.stage > Torvane::StageProgression::Count())
    return Fail("--stage " + std::to_string(opt.stage) + ": the game has " +
                std::to_string(Torvane::StageProgression::Count()) + " stages");
  if (opt.stage > 0 && opt.scene_set) return Fail("--stage and --scene cannot be used together");
  if (!opt.scene_set) {
    const int stage = opt.stage > 0 ? opt.stage : Torvane::StageProgression::Stored();
    opt.scene = Torvane::StageProgression::Scenes()[static_cast<size_t>(stage - 1)];
  }

  Runtime rt;
  InstallInputPhase(rt);
  content::InstallSceneResolver();
  try {
    SceneManager::LoadSceneNow(opt.scene);
  } catch (const ContentError& e) {
    return Fail(e.what());
  }
  ServicesPanel::InstallForAuthoring();
  if (record) UserMouseRecorder::PlayOnStart(std::move(*record));

  // Window and headless runs take scripted input through the same input phase.
  std::optional<torvane::app::Script> script;
  try {
    if (!opt.script.empty()) {
      script = torvane::app::Script::FromFile(opt.script);
      script->Install(rt);
    }
  } catch (const torvane::app::ScriptError& e) {
    return Fail(e.what());
  }

  int status = 0;
  int framesRun = 0;
  try {
    if (!opt.headless) {
      status = torvane::app::RunWindow(rt, opt);
    } else {
      int frames = opt.frames;
      if (frames < 0)
        frames =
            std::max(torvane::app::kDefaultHeadlessFrames, script ? script->lastFrame() + 1 : 0);
      for (; framesRun < frames && !torvane::app::StopSignal(); ++framesRun) {
        rt.Step(opt.fixed_dt);
        if (std::string err = rt.TakeLoadError(); !err.empty()) return Fail(err);
      }
      if (!opt.screenshot.empty()) status = torvane::app::WriteScreenshot(rt, opt.screenshot);
    }
  } catch (const torvane::app::ScriptError& e) {
    return Fail(e.what());
  }
  if (status != 0) return status;

  const nlohmann::json dump = torvane::app::DumpState();
  if (!opt.dump_state.empty()) {
    try {
      torvane::app::WriteStateDump(dump, opt.dump_state);
    } catch (const std::runtime_error& e) {
      return Fail(e.what());
    }
  }
  if (opt.headless) {
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "torvane: %s\n",
                 Summary(dump, framesRun, torvane::app::StopSignal(), wall).c_str());
  }
  return 0;
}
