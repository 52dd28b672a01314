/*
 * Runs behaviours' OnGUI hooks inside one ImGui frame and turns each GUI call into a widget in a
 * window of its own. RunFrame feeds in size, time and pointer, calls the hooks, then hands the
 * draw data to the backend. The GUI calls find their context through InFrame and draw nothing
 * outside the hooks. Whether ImGui wanted the mouse is kept after the frame for pointerCaptured.
 */
#include "engine/ui/gui.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/ui/gui_context.h"

namespace engine {

GuiContext::GuiContext() {
  IMGUI_CHECKVERSION();
  ImGuiContext* was = ImGui::GetCurrentContext();
  imgui_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(imgui_);
  // A null name stops ImGui from reading or writing a settings file.
  ImGui::GetIO().IniFilename = nullptr;
  ImGui::StyleColorsDark();
  // Puts back the context that was current, so making a second one does not redirect ImGui calls
  // already under way.
  ImGui::SetCurrentContext(was ? was : imgui_);
}

GuiContext::~GuiContext() {
  ImGui::DestroyContext(imgui_);
}

GuiContext& GuiContext::current() {
  return Runtime::Current().GetService<GuiContext>();
}

void GuiContext::MakeCurrent() const {
  ImGui::SetCurrentContext(imgui_);
}

void GuiContext::RunFrame(Runtime& rt, const std::vector<Behaviour*>& live, int width, int height,
                          GuiBackend& backend) {
  MakeCurrent();
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
  // ImGui needs a positive time step, so a frame of zero length is passed as 0.0001.
  io.DeltaTime = std::max(Time::unscaledDeltaTime(), 1e-4f);
  const Vector3 m = Input::mousePosition();
  // The engine's y grows upwards and ImGui's downwards: at height 600, y 100 becomes 500.
  io.MousePos = ImVec2(m.x, static_cast<float>(height) - m.y);
  for (int b = 0; b < 3; ++b) io.MouseDown[b] = Input::GetMouseButton(b);
  backend.NewFrame();
  ImGui::NewFrame();
  in_frame_ = true;
  // Restarting the count gives the nth widget the same window name each frame, by which ImGui
  // carries a press or drag over. A widget added earlier in the order shifts the names after it.
  widget_ = 0;
  for (Behaviour* b : live)
    if (b->isActiveAndEnabled()) rt.Call(*b, "OnGUI", [b] { b->OnGUI(); });
  in_frame_ = false;
  ImGui::Render();
  wants_pointer_ = io.WantCaptureMouse;
  drawn_frame_ = Time::frameCount();
  backend.Draw(*ImGui::GetDrawData());
}

bool GuiContext::pointerCaptured() const {
  // An answer one frame old still counts, since events are handled before the frame's GUI is
  // drawn: a capture drawn in frame 7 holds through frame 8 and lapses in 9 if no GUI ran since.
  return wants_pointer_ && Time::frameCount() - drawn_frame_ <= 1;
}

namespace {

// The current runtime's GUI while its OnGUI hooks run, else null.
GuiContext* InFrame() {
  Runtime* rt = Runtime::CurrentOrNull();
  GuiContext* g = rt ? rt->FindService<GuiContext>() : nullptr;
  return g && g->inFrame() ? g : nullptr;
}

// Each widget sits in its own borderless window at its rectangle.
void Place(GuiContext& g, Rect r) {
  const int id = g.NextWidget();
  ImGui::SetNextWindowPos(ImVec2(r.x, r.y));
  ImGui::SetNextWindowSize(ImVec2(r.width, r.height));
  char name[32];
  std::snprintf(name, sizeof name, "##gui%d", id);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::Begin(name, nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
}

void Unplace() {
  ImGui::End();
  ImGui::PopStyleVar();
}

}  // namespace

bool GUI::pointerCaptured() {
  Runtime* rt = Runtime::CurrentOrNull();
  const GuiContext* g = rt ? rt->FindService<GuiContext>() : nullptr;
  return g && g->pointerCaptured();
}

bool GUI::active() {
  return InFrame() != nullptr;
}

bool GUI::Button(Rect r, const std::string& text) {
  GuiContext* g = InFrame();
  if (!g) return false;
  Place(*g, r);
  const bool clicked = ImGui::Button(text.c_str(), ImVec2(r.width, r.height));
  Unplace();
  return clicked;
}

void GUI::Label(Rect r, const std::string& text) {
  GuiContext* g = InFrame();
  if (!g) return;
  Place(*g, r);
  ImGui::TextUnformatted(text.c_str());
  Unplace();
}

float GUI::HorizontalSlider(Rect r, float value, float leftValue, float rightValue) {
  GuiContext* g = InFrame();
  if (!g) return value;
  Place(*g, r);
  // A slider is as tall as its font plus twice this padding: a height of 40 with a font of 13
  // gives 13.5 above and below.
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
