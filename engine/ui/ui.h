#pragma once
// The UI module: canvases and rect transforms, graphics and buttons, fonts, the event system, the
// safe area and the immediate-mode GUI.

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/gui.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/safe_area.h"
