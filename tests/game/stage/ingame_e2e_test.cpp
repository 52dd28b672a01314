// The shipped stage end to end, headless: winning and losing by taps, the result panels after
// their delays, the reload from a panel's button, covered pieces and UI controls refusing taps.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/authoring/board.h"
#include "game/framework/orv_audio_manager.h"
#include "game/motion/order_vm.h"
#include "game/stage/piece_view.h"
#include "game/stage/plate_view.h"
#include "tests/game/stage/ingame_fixture.h"

using namespace Torvane;
using stage_test::IngameFixture;

namespace {

class IngameTest : public IngameFixture {
 protected:
  // Taps pieces as a careful player would: the current order's kind when one is free, otherwise a
  // piece of the kind wanted soonest into the stock, keeping a slot spare. Returns the taps made.
  // Five taps on pieces the first order does not want, until the stage is decided.
  void FillStockWithOtherKinds() {
    const int wanted = Model().Order()->CurrentOrder().PieceId;
    for (int stocked = 0; stocked < 5; ++stocked) {
      PieceVM* pick = nullptr;
      for (auto* p : Pieces())
        if (p->PieceId() != wanted && Free(*p)) pick = p;
      ASSERT_NE(pick, nullptr) << "a free piece of another kind";
      Tap(*pick);
      ASSERT_TRUE(pick->Model()->IsPicking());
      if (stocked < 4) {
        WaitUntilSettled();
        EXPECT_EQ(State(), GameStateType::Playing);
      }
    }
    for (int i = 0; i < 600 && State() == GameStateType::Playing; ++i) Step();
  }

  int PlayToTheEnd(int maxTaps = 200) {
    int taps = 0;
    while (State() == GameStateType::Playing && taps < maxTaps) {
      WaitUntilSettled();
      if (State() != GameStateType::Playing) break;
      const OrderModel& order = *Model().Order();
      std::vector<PieceVM*> free;
      for (auto* p : Pieces())
        if (Free(*p)) free.push_back(p);
      if (free.empty()) break;
      auto rank = [&](int kind) {
        for (int i = order.CurrentOrderIndex(); i < order.ClearOrderIndex(); ++i)
          if (order.Orders()[i].PieceId == kind) return i;
        return 1000;
      };
      std::sort(free.begin(), free.end(),
                [&](PieceVM* a, PieceVM* b) { return rank(a->PieceId()) < rank(b->PieceId()); });
      if (free.front()->PieceId() != order.CurrentOrder().PieceId && FreeSlots() < 2) break;
      Tap(*free.front());
      EXPECT_TRUE(free.front()->Model()->IsPicking()) << free.front()->gameObject().path();
      ++taps;
    }
    return taps;
  }
};

// A stage made in code is not checked as content is: once it starts, a stage that no move can
// ever finish ends with the failure outcome instead of staying in play for ever.
TEST(IngameStuckTest, AStageThatCanNeverBeFinishedFailsOnceItStarts) {
  struct Case {
    const char* what;
    std::function<void(Torvane::OrderStockData&)> spoil;
  };
  const std::vector<Case> cases = {
      {"an order wants more pieces than the plates hold",
       [](Torvane::OrderStockData& d) { d.Orders[0].PieceCount = 40; }},
      {"a stock of no slots", [](Torvane::OrderStockData& d) { d.StockCount = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Application::set_contentPath(TORVANE_SOURCE_DIR "/content");
    engine::Runtime rt;
    engine::content::InstallSceneResolver();
    engine::SceneManager::LoadSceneNow("Ingame");
    c.spoil(engine::content::LoadAsset<Torvane::OrderStockData>("Data/OrderStockData"));
    for (int i = 0; i < 3; ++i) rt.Step(1.0f / 60);
    auto* controller = engine::FindFirstObjectByType<Torvane::InGameSceneVM>();
    ASSERT_TRUE(controller && controller->Model());
    EXPECT_EQ(controller->Model()->GameState().Value(), Torvane::GameStateType::GameOver);
  }
}

TEST_F(IngameTest, ShippedStageHasItsShape) {
  std::set<int> kinds, layers;
  for (auto* p : Pieces()) {
    ASSERT_TRUE(p->Model()) << p->gameObject().path();
    kinds.insert(p->PieceId());
    layers.insert(p->Model()->Layer());
  }
  EXPECT_EQ(kinds.size(), 4u);
  EXPECT_GE(layers.size(), 3u);
  EXPECT_GE(engine::FindObjectsByType<PlateVM>().size(), 10u);
  EXPECT_EQ(Model().Stock()->StockPieceModels().size(), 5u);
  // The orders take exactly the pieces of the stage.
  std::map<int, int> wanted, present;
  for (const auto& o : Model().Order()->Orders()) wanted[o.PieceId] += o.PieceCount;
  for (auto* p : Pieces()) ++present[p->PieceId()];
  EXPECT_EQ(wanted, present);
  EXPECT_EQ(State(), GameStateType::Playing);
}

TEST_F(IngameTest, AWinningSequenceClearsTheStageAndTheClearPanelFollowsAfterItsDelay) {
  PlayToTheEnd();
  // The last piece may still be on its way.
  for (int i = 0; i < 600 && State() == GameStateType::Playing; ++i) Step();
  ASSERT_EQ(State(), GameStateType::GameClear) << "order " << Model().Order()->CurrentOrderIndex()
                                               << " of " << Model().Order()->ClearOrderIndex();
  int frames = 0;
  while (!UI()._gameClearPanel->activeSelf() && frames < 1000) {
    Step();
    ++frames;
  }
  EXPECT_NEAR(frames * kDt, Tuning().ClearDuration * Tuning().DurationRate, 2 * kDt);
  EXPECT_FALSE(UI()._gameOverPanel->activeSelf());
  for (auto* p : Pieces()) EXPECT_TRUE(p->Model()->IsOrder()) << p->gameObject().path();
  // The panel sounds and takes the hint away; the last box got its tick like every other.
  const auto* se = OrvAudioManager::I()->SESource().clip().get();
  ASSERT_NE(se, nullptr);
  EXPECT_EQ(se->name(), "clear");
  EXPECT_FALSE(
      engine::SceneManager::GetActiveScene()->Find("UI/SafeArea/Hint")->activeInHierarchy());
  for (const auto& box : engine::FindFirstObjectByType<OrderVM>()->Views()) {
    EXPECT_TRUE(box->_animator->IsInState("Clear")) << box->gameObject().path();
    EXPECT_TRUE(box->transform().Find("Done")->gameObject().activeSelf());
  }
}

TEST_F(IngameTest, FillingTheStockFailsTheStageAndTheFailurePanelFollowsAfterItsDelay) {
  Tuning().DurationRate = 2;  // every flight, wait and result delay twice as long
  FillStockWithOtherKinds();
  ASSERT_EQ(State(), GameStateType::GameOver);
  int frames = 0;
  while (!UI()._gameOverPanel->activeSelf() && frames < 1000) {
    Step();
    ++frames;
  }
  EXPECT_NEAR(frames * kDt, Tuning().FailDuration * 2, 2 * kDt);

  // A further tap is refused: the stock is full and the stage is over.
  for (auto* p : Pieces())
    if (Free(*p)) {
      TapScreen(ScreenOf(p->transform().position()));
      EXPECT_FALSE(p->Model()->IsPicking());
      break;
    }

  // The panel's button reloads a fresh stage.
  engine::Ref<InGameSceneVM> old(&Controller());
  Click(*UI()._gameOverPanelBtn);
  Step(2);
  EXPECT_FALSE(old);
  EXPECT_EQ(State(), GameStateType::Playing);
  EXPECT_EQ(Model().Order()->CurrentOrderIndex(), 0);
  EXPECT_EQ(FreeSlots(), 5);
  EXPECT_FALSE(UI()._gameOverPanel->activeSelf());
  for (auto* p : Pieces()) EXPECT_FALSE(p->Model()->IsPicking());
}

TEST_F(IngameTest, AReloadBeforeThePanelDelayCancelsThePanel) {
  FillStockWithOtherKinds();
  ASSERT_EQ(State(), GameStateType::GameOver);
  engine::LogCapture log;
  engine::SceneManager::LoadScene("Ingame");
  Run(Tuning().FailDuration * Tuning().DurationRate + 1);
  EXPECT_EQ(State(), GameStateType::Playing);
  EXPECT_FALSE(UI()._gameOverPanel->activeSelf());
  // The old stage's timer died with it: nothing reached for the old panels.
  for (const auto& e : log.entries())
    EXPECT_LT(static_cast<int>(e.level), static_cast<int>(engine::LogLevel::Error)) << e.message;
}

TEST_F(IngameTest, ACoveredPieceIgnoresTheTap) {
  // A piece whose centre is clear but whose outline runs under a plate of a layer above.
  PieceVM* covered = nullptr;
  for (auto* p : Pieces()) {
    const engine::Vector3 at = p->transform().position();
    const auto hit = engine::Physics2D::Raycast({at.x, at.y}, {0, 0});
    if (hit && &hit.collider->gameObject() == &p->gameObject() &&
        p->gameObject().GetComponent<PieceTouchTarget>()->IsCovered())
      covered = p;
  }
  ASSERT_NE(covered, nullptr);
  Tap(*covered);
  Step(5);
  EXPECT_FALSE(covered->Model()->IsPicking());
  EXPECT_EQ(FreeSlots(), 5);
  EXPECT_EQ(Model().Order()->CurrentOrderStockCount(), 0);
}

// Whether a plate of a layer above this piece is drawn over any point of the disc of radius r
// around the piece's centre, from the plates' outlines alone (no physics).
bool DrawnUnderAPlateAbove(PieceVM& piece, float r) {
  const auto inside = &Torvane::authoring::Inside;
  const engine::Vector3 c = piece.transform().position();
  std::vector<engine::Vector2> samples = {{c.x, c.y}};
  for (float k : {0.5f, 1.0f})
    for (int i = 0; i < 32; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / 32;
      samples.push_back({c.x + k * r * std::cos(a), c.y + k * r * std::sin(a)});
    }
  for (PlateView* plate : engine::FindObjectsByType<PlateView>()) {
    if (!plate->gameObject().activeInHierarchy() || plate->Layer() >= piece.Model()->Layer())
      continue;
    const engine::PolygonCollider2D& col = plate->Collider();
    std::vector<engine::Vector2> poly;
    for (const engine::Vector2& p : col.points()) {
      const engine::Vector3 w = col.transform().TransformPoint({p.x, p.y, 0});
      poly.push_back({w.x, w.y});
    }
    for (const engine::Vector2& s : samples)
      if (inside(poly, s)) return true;
  }
  return false;
}

// What the player sees decides: a cap drawn whole is tappable, a cap a plate above is drawn
// over is not, and is drawn faded until it is free.
TEST_F(IngameTest, TheCoverTestAgreesWithTheDrawnCaps) {
  constexpr float kCap = 0.31f;  // the drawn cap's radius
  int free = 0, covered = 0;
  PieceVM* refused = nullptr;
  PieceVM* accepted = nullptr;
  for (auto* p : Pieces()) {
    const bool cover = p->gameObject().GetComponent<PieceTouchTarget>()->IsCovered();
    const auto* view = p->gameObject().GetComponent<PieceView>();
    EXPECT_EQ(view->IsDrawnCovered(), cover) << p->gameObject().path();
    if (!DrawnUnderAPlateAbove(*p, kCap)) {
      EXPECT_FALSE(cover) << p->gameObject().path() << ": its whole cap is drawn";
      ++free;
      if (Free(*p)) accepted = p;
    } else if (DrawnUnderAPlateAbove(*p, kCap * 0.85f)) {
      EXPECT_TRUE(cover) << p->gameObject().path() << ": a plate above is drawn over its cap";
      ++covered;
      // One whose centre still shows, so that a tap there reaches the screw.
      const engine::Vector3 at = p->transform().position();
      const auto hit = engine::Physics2D::Raycast({at.x, at.y}, {0, 0});
      if (hit && &hit.collider->gameObject() == &p->gameObject()) refused = p;
    }
  }
  EXPECT_GT(free, 0);
  EXPECT_GT(covered, 0);
  ASSERT_NE(refused, nullptr);
  ASSERT_NE(accepted, nullptr);

  // A refused tap shakes the screw and makes a soft sound; nothing reaches the stage.
  Tap(*refused);
  const auto* refusedView = refused->gameObject().GetComponent<PieceView>();
  EXPECT_TRUE(refusedView->IsShaking());
  EXPECT_EQ(OrvAudioManager::I()->SESource().clip()->name(), "refuse");
  Step(30);
  EXPECT_FALSE(refusedView->IsShaking());
  EXPECT_FALSE(refused->Model()->IsPicking());
  EXPECT_NEAR(refusedView->_headTransform->localPosition().x, 0, 1e-6f) << "back at rest";

  Tap(*accepted);
  EXPECT_TRUE(accepted->Model()->IsPicking());
}

TEST_F(IngameTest, ATapOnAUIControlDoesNotReachTheStage) {
  PieceVM* piece = nullptr;
  for (auto* p : Pieces())
    if (Free(*p)) piece = p;
  ASSERT_NE(piece, nullptr);
  // A button laid over the piece on the stage's canvas.
  auto& canvas = UI().gameObject();
  auto& b = engine::CreateObject("OverButton", &canvas.transform());
  auto& rect = b.AddComponent<engine::RectTransform>();
  rect.SetAnchors({0, 0}, {0, 0});
  const engine::Vector2 at = ScreenOf(piece->transform().position());
  rect.anchoredPosition = at;  // the canvas matches the 1080 x 1920 screen
  rect.sizeDelta = {160, 160};
  b.AddComponent<engine::Image>();
  int clicks = 0;
  b.AddComponent<engine::Button>().onClick.AddListener([&] { ++clicks; });
  TapScreen(at);
  Step(3);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(piece->Model()->IsPicking());

  // Without the button the same tap takes the piece.
  b.SetActive(false);
  TapScreen(at);
  EXPECT_TRUE(piece->Model()->IsPicking());
}

}  // namespace
