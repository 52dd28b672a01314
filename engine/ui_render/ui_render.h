#pragma once
// The ui_render module: the UI drawn by the renderer. Its graphics passes draw the canvases (scene
// canvases in each camera's view with depth, overlays over everything) and the immediate-mode GUI,
// through the OpenGL backend below; linking the module is all it takes.

#include <memory>

#include "engine/core/service.h"
#include "engine/ui/gui_context.h"

namespace engine {

// The GUI's OpenGL backend in one runtime: set up for the open GL context on the first GUI frame,
// shut down while that context is still current (as it closes, or with the runtime).
class GuiGlBackend : public Service, public GuiBackend {
 public:
  GuiGlBackend();
  ~GuiGlBackend() override;

  static GuiGlBackend& current();

  // Ready for the current GL context; false (with one warning) when the backend cannot start.
  bool Ensure();
  void NewFrame() override;
  void Draw(ImDrawData& frame) override;

  GuiContext& gui() { return gui_; }

 private:
  struct Binding;
  GuiContext& gui_;  // made first, so it outlives this service
  std::shared_ptr<Binding> binding_;
  bool failed_ = false;
};

}  // namespace engine
