#pragma once
// The renderer: draws every enabled camera's view of the loaded scenes (meshes with their
// materials, lit by one directional light and point lights, with depth), then the passes that
// other modules register (UI canvases, particles), into an offscreen target the size of the
// screen. The window shows that target; screenshots read it back.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/math/math.h"

namespace engine {

class Camera;
class Material;
class Mesh;
class Texture;

struct FrameInfo {
  int width = 0, height = 0;  // pixels
  Camera* camera = nullptr;   // the camera drawing now (scene passes), or null (overlay passes)
  Matrix4 viewProjection{1};
};

class Graphics : public Service {
 public:
  Graphics();
  ~Graphics() override;

  static Graphics& current();

  // Renders in the frame's render phase (on while a window shows the game).
  void set_autoRender(bool on) { auto_render_ = on; }
  bool autoRender() const { return auto_render_; }

  // Draws the current state into the offscreen target and, when the window is visible, shows it.
  // False when no context is open.
  bool RenderFrame();

  // The last rendered frame: RGBA rows, bottom row first.
  bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const;
  Color ReadPixel(int x, int y) const;
  // Asynchronous readback through a ring of pixel buffer objects, for captures: QueueReadback
  // starts copying the last rendered frame without waiting for it; TakeReadback returns the oldest
  // queued frame (RGBA rows, bottom row first), false when none is queued. With two or more
  // queued, taking one overlaps the copy of the next with the caller's work.
  bool QueueReadback();
  bool TakeReadback(std::vector<std::uint8_t>& rgba, int& width, int& height);
  int queuedReadbacks() const;
  // Writes the last frame as PNG (through a temporary file and a rename).
  bool SaveScreenshot(const std::string& file, std::string* error = nullptr) const;

  // Passes run after the cameras' scene drawing, by order (equal orders as they were added).
  // Scene passes (order below frame_order::render_pass::kOverlays) run once per camera with its
  // matrices and depth; overlay passes run once, without depth.
  using Pass = std::function<void(Graphics&, const FrameInfo&)>;
  using PassId = int;
  // A pass every renderer starts with: the modules that draw (canvases, particles, ads, the GUI)
  // declare theirs as the program starts, as types are registered. A renderer made later does
  // not see it; the pass keeps its state in the runtime's services, never in itself.
  static void DeclarePass(int order, Pass pass);
  // A pass of this renderer (and so of its runtime) alone. Added or removed while a frame is
  // drawn, it takes effect from the next frame.
  PassId AddPass(int order, Pass pass);
  void RemovePass(PassId id);

  // Drawing helpers for passes.
  void DrawMesh(const Mesh& mesh, int submesh, const Matrix4& model, const Material& material,
                const FrameInfo& frame);
  // A flat quad through four corners (bottom left, top left, top right, bottom right) with the
  // texture's uv rectangle (0..1), tinted by colour. Depth-tested when depthTest.
  void DrawQuad(const Vector3 corners[4], const Texture* texture, Rect uv, Color color,
                const Matrix4& viewProjection, bool depthTest);

  int drawCalls() const { return draw_calls_; }
  double lastFrameMilliseconds() const { return last_ms_; }

 private:
  struct Gpu;
  bool EnsureGpu(int width, int height);
  void DrawScene(const FrameInfo& frame);
  void ApplyPassChanges();
  struct PassEntry {
    int order;
    PassId id;
    Pass pass;
  };
  static std::vector<PassEntry>& Declared();
  std::vector<PassEntry> passes_;  // by order
  std::vector<PassEntry> added_;   // while a frame is drawn
  std::vector<PassId> removed_;    // while a frame is drawn
  PassId next_pass_ = 1;
  bool drawing_ = false;
  std::unique_ptr<Gpu> gpu_;
  bool auto_render_ = false;
  int draw_calls_ = 0;
  double last_ms_ = 0;
  Runtime::HookId hook_ = 0;
};

// Encodes RGBA rows (bottom first) as a PNG file, written atomically.
bool WritePng(const std::string& file, const std::vector<std::uint8_t>& rgba, int width, int height,
              std::string* error = nullptr);

}  // namespace engine
