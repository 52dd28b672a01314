// Text is drawn with the bundled font in its colour and alignment; a missing font draws nothing.

#include "engine/core/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "tests/engine/render/gl_fixture.h"

using namespace engine;

namespace {

// Renders one label stretched over a whole canvas and reads pixels back to see where its glyph
// landed. Setup uses a solid block character, so a pixel inside the glyph has the plain text
// colour and one outside stays the camera's black. Tests change the label through the shared
// pointer, which stays null when there is no context, and must render again before reading.
struct TextTest : GlFixture {
  void SetUp() override {
    GlFixture::SetUp();
    if (NoContext()) return;
    Application::set_contentPath(TORVANE_SOURCE_DIR "/content");
    MakeCamera({0, 0, 0, 1});
    SceneObject& canvas = CreateObject("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    SceneObject& o = CreateObject("Label", &canvas.transform());
    auto& r = o.AddComponent<RectTransform>();
    r.SetAnchors({0, 0}, {1, 1});
    r.sizeDelta = {0, 0};
    text = &o.AddComponent<Text>();
    text->text = "\u2588";  // a full block: solid where the glyph is
    text->fontSize = 60;
    text->color = {1, 0.5f, 0, 1};
  }
  Text* text = nullptr;
};

TEST_F(TextTest, AGlyphIsDrawnInTheTextColourWhereItsAlignmentPutsIt) {
  ASSERT_TRUE(Graphics::current().RenderFrame());
  const Graphics& g = Graphics::current();
  EXPECT_TRUE(Near(g.ReadPixel(kW / 2, kH / 2), {1, 0.5f, 0, 1}, 0.05f)) << "centred";
  // Still black, so the block is a single centred glyph and not a fill of the label's area.
  EXPECT_TRUE(Near(g.ReadPixel(10, kH / 2), {0, 0, 0, 1}));
  text->alignment = TextAnchor::LowerLeft;
  ASSERT_TRUE(Graphics::current().RenderFrame());
  EXPECT_TRUE(Near(g.ReadPixel(kW / 2, kH / 2), {0, 0, 0, 1}));
  EXPECT_TRUE(Near(g.ReadPixel(10, 25), {1, 0.5f, 0, 1}, 0.05f)) << "bottom left";
}

TEST_F(TextTest, AMissingFontDrawsNothingAndDoesNotFail) {
  // The centre pixel is lit with the default font, so black there means no glyph was drawn, while
  // the frame itself still succeeds.
  text->_font = "Fonts/NoSuchFont";
  ASSERT_TRUE(Graphics::current().RenderFrame());
  EXPECT_TRUE(Near(Graphics::current().ReadPixel(kW / 2, kH / 2), {0, 0, 0, 1}));
}

}  // namespace
