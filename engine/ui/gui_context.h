#pragma once
// The immediate-mode GUI's state in one runtime: its own ImGui context, made with the runtime's
// first GUI frame and destroyed with the runtime, and what the last drawn frame said. Putting a
// frame on a graphics device is a backend's job (the GL one is in engine/ui_render).

#include <vector>

#include "engine/core/service.h"

struct ImGuiContext;
struct ImDrawData;

namespace engine {

class Behaviour;
class Runtime;

class GuiBackend {
 public:
  virtual ~GuiBackend() = default;
  // Before each frame is built (the first one uploads the font atlas).
  virtual void NewFrame() = 0;
  virtual void Draw(ImDrawData& frame) = 0;
};

class GuiContext : public Service {
 public:
  GuiContext();
  ~GuiContext() override;
  GuiContext(const GuiContext&) = delete;
  GuiContext& operator=(const GuiContext&) = delete;

  // The current runtime's, made on first use.
  static GuiContext& current();

  ImGuiContext* imgui() const { return imgui_; }
  // Makes this ImGui's current context (ImGui calls act on the current one).
  void MakeCurrent() const;

  // One frame of width x height pixels: the OnGUI hooks of the given behaviours of the runtime
  // (its live ones), fed with the engine's pointer, then drawn by the backend.
  void RunFrame(Runtime& rt, const std::vector<Behaviour*>& live, int width, int height,
                GuiBackend& backend);

  // True while RunFrame runs the OnGUI hooks.
  bool inFrame() const { return in_frame_; }
  // True when the pointer was over a GUI window in the frame drawn last or in this one.
  bool pointerCaptured() const;
  // Widgets of a frame are numbered in the order they are made.
  int NextWidget() { return widget_++; }

 private:
  ImGuiContext* imgui_ = nullptr;
  bool in_frame_ = false;
  bool wants_pointer_ = false;
  int drawn_frame_ = -1;
  int widget_ = 0;
};

}  // namespace engine
