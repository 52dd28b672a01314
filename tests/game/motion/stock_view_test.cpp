// The stock's slot layout for several slot counts and spacings.

#include "game/motion/stock_view.h"

#include <vector>

#include "engine/core/scene_object.h"
#include "tests/common/tuning_fixture.h"

using namespace engine;
using namespace Torvane;

namespace {

// Lays out stocks of several sizes through StockView::Init and compares slot positions, scale and
// visibility with a table. Each case writes its tuning to orderStock first, then builds a fresh
// holder and calls Init, which works from those values.
class StockViewTest : public torvane_test::TuningFixture {
 protected:
  StockView& MakeStock(int slots) {
    SceneObject& holder = CreateObject("Stock");
    holder.transform().set_position({4, -6, 2});  // the layout is local to the holder
    auto& view = holder.AddComponent<StockView>();
    for (int i = 0; i < slots; ++i) {
      SceneObject& slot = CreateObject("Slot" + std::to_string(i), &holder.transform());
      // Starting far from any expected place proves that Init sets all three coordinates itself.
      slot.transform().set_localPosition({9, 9, 9});
      view._poins.push_back(&slot.transform());
    }
    return view;
  }
};

TEST_F(StockViewTest, SlotsAreCentredOnTheHolderAndExtraSlotsHidden) {
  struct Case {
    int count;
    float distance;
    int slots;
    std::vector<float> xs;  // active slots only
  } cases[] = {
      {5, 1.3f, 5, {-2.6f, -1.3f, 0, 1.3f, 2.6f}},
      {4, 1.3f, 6, {-1.95f, -0.65f, 0.65f, 1.95f}},
      {1, 1.3f, 3, {0}},
      {2, 2.0f, 2, {-1, 1}},
      {7, 1.0f, 4, {-3, -2, -1, 0}},  // more slots asked for than exist: only those that exist
      {0, 1.3f, 3, {}},
      {-2, 1.3f, 2, {}},
  };
  // Slot i stands at (i - (count - 1) / 2) × distance, so 4 slots at 1.3 start at -1.95. The
  // requested count sets the centre even when fewer slots exist: 7 over 4 slots starts at -3 and
  // stops at 0.
  for (const auto& c : cases) {
    SCOPED_TRACE("StockCount " + std::to_string(c.count));
    orderStock.StockCount = c.count;
    orderStock.StockDistanc = c.distance;
    orderStock.StockSize = 0.8f;
    StockView& view = MakeStock(c.slots);
    view.Init();
    std::vector<float> active;
    for (int i = 0; i < c.slots; ++i) {
      Transform& t = *view.Poins()[i];
      // With a count of zero or below, this expects every slot to be hidden.
      EXPECT_EQ(t.gameObject().activeSelf(), i < c.count) << "slot " << i;
      EXPECT_NEAR(t.localPosition().y, 0, 1e-6f);
      EXPECT_NEAR(t.localPosition().z, 0, 1e-6f);
      // Scale, y and z are checked on hidden slots too, so Init must place those as well.
      EXPECT_EQ(t.localScale(), (Vector3{0.8f, 0.8f, 0.8f}));
      if (t.gameObject().activeSelf()) active.push_back(t.localPosition().x);
    }
    ASSERT_EQ(active.size(), c.xs.size());
    for (size_t i = 0; i < active.size(); ++i)
      EXPECT_NEAR(active[i], c.xs[i], 1e-5f) << "slot " << i;
  }
}

}  // namespace
