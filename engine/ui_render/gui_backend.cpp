#include <backends/imgui_impl_opengl3.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/display.h"
#include "engine/render/graphics.h"
#include "engine/ui_render/ui_render.h"

namespace engine {

// The GL context the backend's objects live in. The display's close listener holds it weakly: the
// context may close while the backend lives, or after it (a runtime's end takes the newer
// service, the backend, first).
struct GuiGlBackend::Binding {
  ImGuiContext* imgui = nullptr;
  int context = 0;  // 0: not set up

  // Frees the backend's GL objects; their context must be current.
  void Shutdown() {
    if (context == 0) return;
    ImGuiContext* was = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(imgui);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::SetCurrentContext(was);
    context = 0;
  }
};

GuiGlBackend::GuiGlBackend() : gui_(GuiContext::current()), binding_(std::make_shared<Binding>()) {
  binding_->imgui = gui_.imgui();
}

GuiGlBackend::~GuiGlBackend() {
  if (binding_->context == Display::ContextGeneration()) binding_->Shutdown();
}

GuiGlBackend& GuiGlBackend::current() {
  return Runtime::Current().GetService<GuiGlBackend>();
}

bool GuiGlBackend::Ensure() {
  if (failed_) return false;
  const int ctx = Display::ContextGeneration();
  if (ctx == 0) return false;
  if (binding_->context == ctx) return true;
  // A context that closes takes the backend down with it while it is still current, so here the
  // backend is not set up; the listener acts only for the context that holds these objects.
  Display::AddCloseListener([b = std::weak_ptr<Binding>(binding_)] {
    auto live = b.lock();
    if (live && live->context == Display::ContextGeneration()) live->Shutdown();
  });
  gui_.MakeCurrent();
  if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
    Log::Warning("the immediate-mode GUI cannot start; OnGUI buttons are not drawn");
    failed_ = true;
    return false;
  }
  binding_->context = ctx;
  return true;
}

void GuiGlBackend::NewFrame() {
  ImGui_ImplOpenGL3_NewFrame();
}

void GuiGlBackend::Draw(ImDrawData& frame) {
  glDisable(GL_DEPTH_TEST);
  ImGui_ImplOpenGL3_RenderDrawData(&frame);
}

namespace {

[[maybe_unused]] const bool kPass = [] {
  // Over everything, the ads included.
  Graphics::DeclarePass(frame_order::render_pass::kGui, [](Graphics&, const FrameInfo& f) {
    Runtime& rt = Runtime::Current();
    const auto live = rt.LiveBehaviours();
    if (live.empty()) return;
    GuiGlBackend& backend = GuiGlBackend::current();
    if (!backend.Ensure()) return;
    backend.gui().RunFrame(rt, live, f.width, f.height, backend);
  });
  return true;
}();

}  // namespace

}  // namespace engine
