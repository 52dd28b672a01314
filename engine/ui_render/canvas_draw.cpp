// Drawing of the UI canvases: scene canvases (camera and world space) in each camera's pass with
// depth, overlays after everything, each element in hierarchy order.

#include <cmath>
#include <map>

#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/texture.h"
#include "engine/render/graphics.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// Rendered text by content, kept while it is drawn (entries unused for a while are dropped).
struct TextCache : Service {
  // A null texture marks text that has not been rendered or gave nothing; DrawText tries it again
  // at the next draw.
  struct Entry {
    std::shared_ptr<Texture2D> texture;
    int last_used = 0;
  };
  std::map<std::string, Entry> entries;
  int frame = 0;
};

TextCache& Texts() {
  return Runtime::State<TextCache>();
}

void DrawText(Graphics& g, Text& t, const Canvas& canvas, const FrameInfo& f, bool depth) {
  RectTransform* rt = t.rectTransform();
  if (!rt || t.text.empty()) return;
  auto font = Resources::Load<Font>(t._font);
  if (!font) return;
  const float scale = canvas.scaleFactor();
  const Rect r = rt->CanvasRect();
  // Rendered at its final pixel size: font size 20 at scale 1.5 gives 30 pixels. The texture's
  // size is divided by the same scale below to return to canvas units.
  const int px = std::max(1, static_cast<int>(std::lround(t.fontSize * scale)));
  const int wrap = t.wrap ? std::max(1, static_cast<int>(r.width * scale)) : 0;
  // Holds every input of the rendering, so a change of text, size or wrap width makes a new entry.
  // Colour is left out because it is applied when the quad is drawn, and a fade reuses the
  // texture.
  const std::string key =
      font->file() + "\n" + std::to_string(px) + "\n" + std::to_string(wrap) + "\n" + t.text;
  auto& e = Texts().entries[key];
  if (!e.texture) e.texture = font->Render(t.text, px, wrap);
  e.last_used = Texts().frame;
  if (!e.texture) return;
  // The text block in canvas units, placed by the alignment inside the rectangle.
  const float w = e.texture->width() / scale, h = e.texture->height() / scale;
  // Alignment counts along rows of three from the top left: 5 gives column 2, row 1, which is the
  // right edge at middle height.
  const int a = static_cast<int>(t.alignment);
  const int col = a % 3, row = a / 3;  // row 0 is the top
  const float x = col == 0 ? r.xMin() : col == 1 ? r.center().x - w / 2 : r.xMax() - w;
  const float y = row == 0 ? r.yMax() - h : row == 1 ? r.center().y - h / 2 : r.yMin();
  // Same corner order as GetWorldCorners (bottom left, top left, top right, bottom right), so text
  // and images share one texture mapping.
  const Vector3 c[4] = {canvas.CanvasToWorld({x, y}), canvas.CanvasToWorld({x, y + h}),
                        canvas.CanvasToWorld({x + w, y + h}), canvas.CanvasToWorld({x + w, y})};
  g.DrawQuad(c, e.texture.get(), Rect{0, 0, 1, 1}, t.drawColor(), f.viewProjection, depth);
}

// Draws in the order the event system lists the graphics, so later ones cover earlier ones where
// depth does not decide. A graphic that is neither text nor image is skipped.
void DrawCanvas(Graphics& g, const Canvas& canvas, const FrameInfo& f, bool depth) {
  for (Graphic* gr : EventSystem::GraphicsOf(canvas)) {
    if (auto* text = dynamic_cast<Text*>(gr)) {
      DrawText(g, *text, canvas, f, depth);
      continue;
    }
    auto* img = dynamic_cast<Image*>(gr);
    RectTransform* rt = gr->rectTransform();
    if (!img || !rt) continue;
    const Color col = img->drawColor();
    if (col.a <= 0) continue;
    const auto corners = rt->GetWorldCorners();
    const Vector3 c[4] = {corners[0], corners[1], corners[2], corners[3]};
    auto sprite = img->sprite();
    const Texture2D* tex = sprite ? sprite->texture().get() : nullptr;
    Rect uv{0, 0, 1, 1};
    if (tex) {
      // Sprite rectangles are in texture pixels: a 64 by 64 sprite at (128, 0) in a 256 by 256
      // texture gives uv (0.5, 0, 0.25, 0.25). An image without a sprite is drawn with no texture,
      // in its colour alone.
      const Rect sr = sprite->rect();
      uv = {sr.x / tex->width(), sr.y / tex->height(), sr.width / tex->width(),
            sr.height / tex->height()};
    }
    g.DrawQuad(c, tex, uv, col, f.viewProjection, depth);
  }
}

// The initializer runs during static initialization and registers both passes; the bool exists
// only to trigger it.
[[maybe_unused]] const bool kPasses = [] {
  // Camera and world canvases, in the view of the camera that draws them.
  Graphics::DeclarePass(
      frame_order::render_pass::kSceneCanvases, [](Graphics& g, const FrameInfo& f) {
        auto* es = Runtime::Current().FindService<EventSystem>();
        if (!es || !f.camera) return;
        for (Canvas* c : es->CanvasesInDrawOrder()) {
          if (c->renderMode == RenderMode::ScreenSpaceOverlay) continue;
          // A camera canvas with no camera yields null here, which cannot equal the non-null
          // f.camera, so it is left to the overlay pass and not drawn twice.
          Camera* cam = c->renderMode == RenderMode::ScreenSpaceCamera ? c->worldCamera.TryGet()
                                                                       : c->eventCamera();
          if (cam == f.camera) DrawCanvas(g, *c, f, true);
        }
      });
  // Overlays, and camera canvases without a camera, over everything.
  Graphics::DeclarePass(frame_order::render_pass::kOverlays, [](Graphics& g, const FrameInfo& f) {
    auto* es = Runtime::Current().FindService<EventSystem>();
    ++Texts().frame;
    // Ages are counted in runs of this pass: text last drawn at count 10 is dropped when the count
    // reaches 131. This comes before the event system check, so old textures are released even
    // when there is no event system.
    std::erase_if(Texts().entries,
                  [](const auto& e) { return Texts().frame - e.second.last_used > 120; });
    if (!es) return;
    for (Canvas* c : es->CanvasesInDrawOrder()) {
      const bool overlay = c->renderMode == RenderMode::ScreenSpaceOverlay ||
                           (c->renderMode == RenderMode::ScreenSpaceCamera && !c->worldCamera);
      if (overlay) DrawCanvas(g, *c, f, false);
    }
  });
  return true;
}();

}  // namespace

}  // namespace engine
