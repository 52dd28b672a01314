#pragma once
// The windowed run of the game: a window (or SDL's offscreen one), sound, and the frame loop fed
// by the window's events.

#include <string>

#include "app/options.h"

namespace engine {
class Runtime;
}

namespace torvane::app {

// Runs frames until the window closes (or opt.frames are done), then writes opt.screenshot when
// asked. Returns the exit status; errors are one line on stderr.
int RunWindow(engine::Runtime& rt, const Options& opt);

// Renders the current state offscreen once and writes it as PNG (headless runs).
int WriteScreenshot(engine::Runtime& rt, const std::string& file);

}  // namespace torvane::app
