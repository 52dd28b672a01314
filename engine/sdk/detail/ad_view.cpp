// Drawing of the ads on screen: the full-screen panel with its close button (after the countdown
// for a rewarded video), banner strips and medium rectangles at their anchors, over the UI and
// under the immediate-mode GUI.

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "engine/core/resources.h"
#include "engine/core/runtime.h"
#include "engine/gfx/texture.h"
#include "engine/platform/screen.h"
#include "engine/render/graphics.h"
#include "engine/sdk/sdk.h"
#include "engine/ui/font.h"

namespace engine::sdk::detail {

namespace {

// Rendered texts by size and content, kept with the runtime as the UI's text cache is.
struct AdTexts : Service {
  // Keyed by pixel size, a newline and the text, as in "20\nReward in 5 s". A null texture is
  // stored too, so a failed rendering is not retried until the cache is emptied.
  std::map<std::string, std::shared_ptr<Texture2D>> cache;
};

std::shared_ptr<Texture2D> TextTexture(const std::string& text, int px) {
  auto& cache = Runtime::State<AdTexts>().cache;
  const std::string key = std::to_string(px) + "\n" + text;
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  auto font = Resources::Load<Font>("Fonts/DejaVuSans");
  auto tex = font ? font->Render(text, px, 0) : nullptr;
  // Emptied before the insert, so the new entry survives. The map can reach 65 entries; the next
  // miss then starts it afresh. Textures already returned live on through their shared pointers.
  if (cache.size() > 64) cache.clear();  // countdown texts come and go
  cache[key] = tex;
  return tex;
}

// A null texture makes this a plain coloured quad. Corners run bottom left, top left, top right,
// bottom right, the same order Label uses for its textured quad.
void Fill(Graphics& g, const FrameInfo& f, Rect r, Color c) {
  const Vector3 q[4] = {{r.xMin(), r.yMin(), 0},
                        {r.xMin(), r.yMax(), 0},
                        {r.xMax(), r.yMax(), 0},
                        {r.xMax(), r.yMin(), 0}};
  g.DrawQuad(q, nullptr, Rect{0, 0, 1, 1}, c, f.viewProjection, false);
}

// The four strips lie inside the rectangle, so the border does not enlarge it. They overlap at the
// corners, where a translucent colour would be blended twice.
void Frame(Graphics& g, const FrameInfo& f, Rect r, float width, Color c) {
  Fill(g, f, Rect{r.x, r.y, r.width, width}, c);
  Fill(g, f, Rect{r.x, r.yMax() - width, r.width, width}, c);
  Fill(g, f, Rect{r.x, r.y, width, r.height}, c);
  Fill(g, f, Rect{r.xMax() - width, r.y, width, r.height}, c);
}

// Text centred on a point, in points scaled like the UI.
void Label(Graphics& g, const FrameInfo& f, const std::string& text, Vector2 centre, float points,
           float scale, Color c) {
  // Text is rendered at its final pixel size instead of being stretched, with a floor of 6: 11
  // points at scale 0.4 is 4.4, which rounds to 4 and is raised to 6.
  const int px = std::max(6, static_cast<int>(std::lround(points * scale)));
  auto tex = TextTexture(text, px);
  if (!tex) return;
  const float w = static_cast<float>(tex->width()), h = static_cast<float>(tex->height());
  // Whole-pixel corners keep the texels aligned with the screen: a texture 101 wide centred on 200
  // would start at 149.5 and starts at 150.
  const float x = std::round(centre.x - w / 2), y = std::round(centre.y - h / 2);
  const Vector3 q[4] = {{x, y, 0}, {x, y + h, 0}, {x + w, y + h, 0}, {x + w, y, 0}};
  g.DrawQuad(q, tex.get(), Rect{0, 0, 1, 1}, c, f.viewProjection, false);
}

const Color kInk{0.13f, 0.14f, 0.17f, 1};
const Color kPaper{0.95f, 0.95f, 0.93f, 1};
const Color kAccent{0.98f, 0.76f, 0.18f, 1};

void DrawPlacement(Graphics& g, const FrameInfo& f, AdFormat format, AdPosition anchor) {
  const AdLayout l = LayoutAd(format, anchor, f.width, f.height, Screen::safeArea());
  const Rect r = l.frame;
  Fill(g, f, r, kPaper);
  Frame(g, f, r, std::max(1.0f, l.scale), kInk);
  // The "Ad" badge every placement carries.
  const float b = 18 * l.scale;
  // Screen y grows upwards, so the badge hangs from yMax. For a frame 250 high at y 0 and scale 1,
  // its bottom edge is at 250 - 18 - 4 = 228.
  const Rect badge{r.x + 4 * l.scale, r.yMax() - b - 4 * l.scale, b * 1.4f, b};
  Fill(g, f, badge, kAccent);
  Label(g, f, "Ad", badge.center(), 11, l.scale, kInk);
  if (format == AdFormat::Banner) {
    Label(g, f, "Advertisement", r.center(), 16, l.scale, kInk);
  } else {
    Label(g, f, "Advertisement", {r.center().x, r.center().y + 16 * l.scale}, 22, l.scale, kInk);
    Label(g, f, "300 x 250", {r.center().x, r.center().y - 20 * l.scale}, 14, l.scale, kInk);
  }
}

// Needs an ad on screen, since it dereferences shown() unchecked; the pass below tests that first.
void DrawFullScreen(Graphics& g, const FrameInfo& f, const AdMediation& ads) {
  const auto& s = *ads.shown();
  const bool video = s.format == AdFormat::Rewarded;
  const AdLayout l =
      LayoutAd(s.format, AdPosition::Centered, f.width, f.height, Screen::safeArea());
  const float k = l.scale;
  Fill(g, f, l.frame, Color{0.07f, 0.08f, 0.11f, 0.97f});
  const Vector2 c = l.frame.center();
  const Rect card{c.x - 150 * k, c.y - 120 * k, 300 * k, 240 * k};
  Fill(g, f, card, Color{0.16f, 0.18f, 0.24f, 1});
  Frame(g, f, card, 2 * k, kAccent);
  Label(g, f, "Advertisement", {c.x, c.y + 60 * k}, 30, k, kPaper);
  Label(g, f, video ? "Rewarded video" : "Interstitial", {c.x, c.y + 10 * k}, 18, k, kAccent);
  const float left = ads.countdown();
  // Rounding up keeps the number at 1 or more while time is left: 4.2 seconds reads 5, and 0.1
  // reads 1.
  if (video && left > 0)
    Label(g, f, "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s",
          {c.x, c.y - 50 * k}, 20, k, kPaper);
  else if (video)
    Label(g, f, "Reward earned", {c.x, c.y - 50 * k}, 20, k, kPaper);
  else
    Label(g, f, "Close to go back to the game", {c.x, c.y - 50 * k}, 14, k, kPaper);
  // An interstitial shows its button from the first frame, a video once its countdown is at 0, the
  // moment its text changes to "Reward earned".
  if (!video || left <= 0) {
    Fill(g, f, l.close, kPaper);
    Label(g, f, "X", l.close.center(), 24, k, kInk);
  }
}

// Nothing reads this constant; its initialiser declares the pass during static initialisation, so
// no other code has to call into this unit.
[[maybe_unused]] const bool kPass = [] {
  // Ads sit above the game's UI and below the authoring GUI.
  Graphics::DeclarePass(frame_order::render_pass::kAds, [](Graphics& g, const FrameInfo& f) {
    auto* ads = Runtime::Current().FindService<AdMediation>();
    if (!ads) return;
    for (const auto& [id, b] : ads->banners())
      if (b.visible) DrawPlacement(g, f, AdFormat::Banner, b.position);
    for (const auto& [id, m] : ads->mrecs())
      if (m.visible) DrawPlacement(g, f, AdFormat::MRec, m.position);
    // Drawn last so that the full-screen panel covers visible banners and rectangles.
    if (ads->shown()) DrawFullScreen(g, f, *ads);
  });
  return true;
}();

}  // namespace

}  // namespace engine::sdk::detail
