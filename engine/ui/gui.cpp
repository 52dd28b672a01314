#include "engine/ui/gui.h"

#include <backends/imgui_impl_opengl3.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/platform/display.h"
#include "engine/render/graphics.h"

namespace engine {

namespace {

struct GuiState {
  int context = 0;             // the GL context the backend was set up for
  bool wants_pointer = false;  // the last drawn frame had the pointer over a GUI window
  const Runtime* drawn_for = nullptr;
  int drawn_frame = -1;
  bool failed = false;
  bool in_pass = false;
  int widget = 0;
};

GuiState& G() {
  static GuiState s;
  return s;
}

bool EnsureImGui() {
  GuiState& g = G();
  const int ctx = Display::ContextGeneration();
  if (g.context == ctx && ctx != 0) return true;
  if (ctx == 0) return false;
  static const bool registered = [] {
    // The backend frees its GL objects while their context is still current.
    Display::AddCloseListener([] {
      if (G().context == 0) return;
      ImGui_ImplOpenGL3_Shutdown();
      ImGui::DestroyContext();
      G().context = 0;
    });
    return true;
  }();
  (void)registered;
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;
  ImGui::StyleColorsDark();
  if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
    Log::Warning("the immediate-mode GUI cannot start; OnGUI buttons are not drawn");
    ImGui::DestroyContext();
    g.failed = true;
    return false;
  }
  g.context = ctx;
  return true;
}

[[maybe_unused]] const bool kPass = [] {
  Graphics::RegisterPass(2000, [](Graphics&, const FrameInfo& f) {
    Runtime& rt = Runtime::Current();
    auto live = rt.LiveBehaviours();
    if (live.empty() || G().failed || !EnsureImGui()) return;
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(f.width), static_cast<float>(f.height));
    io.DeltaTime = std::max(Time::unscaledDeltaTime(), 1e-4f);
    const Vector3 m = Input::mousePosition();
    io.MousePos = ImVec2(m.x, static_cast<float>(f.height) - m.y);
    for (int b = 0; b < 3; ++b) io.MouseDown[b] = Input::GetMouseButton(b);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    G().in_pass = true;
    G().widget = 0;
    for (Behaviour* b : live)
      if (b->isActiveAndEnabled()) rt.Call(*b, "OnGUI", [b] { b->OnGUI(); });
    G().in_pass = false;
    ImGui::Render();
    G().wants_pointer = io.WantCaptureMouse;
    G().drawn_for = &rt;
    G().drawn_frame = Time::frameCount();
    glDisable(GL_DEPTH_TEST);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  });
  return true;
}();

// Each widget sits in its own borderless window at its rectangle.
bool Place(Rect r) {
  const int id = G().widget++;
  ImGui::SetNextWindowPos(ImVec2(r.x, r.y));
  ImGui::SetNextWindowSize(ImVec2(r.width, r.height));
  char name[32];
  std::snprintf(name, sizeof name, "##gui%d", id);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::Begin(name, nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
  return true;
}

void Unplace() {
  ImGui::End();
  ImGui::PopStyleVar();
}

}  // namespace

bool GUI::pointerCaptured() {
  // Only a GUI drawn for this runtime in the last frame or this one says anything.
  const GuiState& g = G();
  return g.wants_pointer && Runtime::HasCurrent() && g.drawn_for == &Runtime::Current() &&
         Time::frameCount() - g.drawn_frame <= 1;
}

bool GUI::active() {
  return G().in_pass;
}

bool GUI::Button(Rect r, const std::string& text) {
  if (!G().in_pass) return false;
  Place(r);
  const bool clicked = ImGui::Button(text.c_str(), ImVec2(r.width, r.height));
  Unplace();
  return clicked;
}

void GUI::Label(Rect r, const std::string& text) {
  if (!G().in_pass) return;
  Place(r);
  ImGui::TextUnformatted(text.c_str());
  Unplace();
}

float GUI::HorizontalSlider(Rect r, float value, float leftValue, float rightValue) {
  if (!G().in_pass) return value;
  Place(r);
  const float pad = std::max(0.0f, (r.height - ImGui::GetFontSize()) / 2);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(4, pad));
  ImGui::PushItemWidth(r.width);
  ImGui::SliderFloat("##slider", &value, leftValue, rightValue, "");
  ImGui::PopItemWidth();
  ImGui::PopStyleVar();
  Unplace();
  return value;
}

}  // namespace engine
