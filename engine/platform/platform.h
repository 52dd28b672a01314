#pragma once
// The platform module: the window and its events into the engine's input, the GL display and the
// screen's size, resolution and safe area.

#include "engine/platform/display.h"
#include "engine/platform/screen.h"
#include "engine/platform/window.h"
