// The game executable: loads a scene from content and runs the frame loop.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/script.h"
#include "app/state_dump.h"
#include "app/torvane/window_loop.h"
#include "engine/content/content.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "game/capture/user_mouse_recorder.h"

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

}  // namespace

int main(int argc, char** argv) {
  torvane::app::Options opt;
  try {
    opt = torvane::app::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::invalid_argument& e) {
    return Fail(e.what());
  }
  if (opt.help) {
    std::fputs(torvane::app::UsageText().c_str(), stdout);
    return 0;
  }
  if (opt.version) {
    std::printf("torvane %s\n", TORVANE_VERSION);
    return 0;
  }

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

  Runtime rt;
  InstallInputPhase(rt);
  content::InstallSceneResolver();
  try {
    SceneManager::LoadSceneNow(opt.scene);
  } catch (const ContentError& e) {
    return Fail(e.what());
  }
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
  try {
    if (!opt.headless) {
      status = torvane::app::RunWindow(rt, opt);
    } else {
      int frames = opt.frames;
      if (frames < 0)
        frames =
            std::max(torvane::app::kDefaultHeadlessFrames, script ? script->lastFrame() + 1 : 0);
      for (int i = 0; i < frames; ++i) {
        rt.Step(opt.fixed_dt);
        if (std::string err = rt.TakeLoadError(); !err.empty()) return Fail(err);
      }
      if (!opt.screenshot.empty()) status = torvane::app::WriteScreenshot(rt, opt.screenshot);
    }
  } catch (const torvane::app::ScriptError& e) {
    return Fail(e.what());
  }

  if (!opt.dump_state.empty()) {
    try {
      torvane::app::WriteStateDump(torvane::app::DumpState(), opt.dump_state);
    } catch (const std::runtime_error& e) {
      return Fail(e.what());
    }
  }
  return status;
}
