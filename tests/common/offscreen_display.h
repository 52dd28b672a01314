#pragma once
// The hidden window the GL tests and benchmarks open on SDL's offscreen driver.

#include "engine/platform/display.h"

namespace torvane_test {

// A hidden window of w x h pixels; gl = false makes it without an OpenGL context.
inline engine::Display::Options OffscreenDisplay(int w, int h, bool gl = true) {
  engine::Display::Options o;
  o.width = w;
  o.height = h;
  o.visible = false;
  o.offscreen = true;
  o.gl = gl;
  return o;
}

}  // namespace torvane_test
