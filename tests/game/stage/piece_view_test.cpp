// Piece flights: the timeline per move type, where the piece goes and with which parent, the head
// spins, the sizes, and the effects and sounds at the lift and the landing.

#include "game/stage/piece_view.h"

#include <optional>

#include "engine/audio/audio_source.h"
#include "engine/tween/tween.h"
#include "game/framework/orv_audio_manager.h"
#include "game/model/piece_model.h"
#include "game/stage/piece_touch_target.h"
#include "tests/common/tuning_fixture.h"

using namespace engine;
using namespace Torvane;

namespace {

// Flies one piece from a plate to a stock slot or an order slot and samples it at chosen game
// times. The fixture builds a small scene by hand: a plate holding the piece with its head, shank
// and four effects, a free-standing stock slot, and an order slot inside a box. Tests set the
// tuning values, start PieceMove and step the runtime, then compare position, parent, scale, sound
// or end time. Tuning has to be set before the call for timings, while the landing sound switch is
// read when it falls due.
class PieceViewTest : public torvane_test::TuningFixture {
 protected:
  PieceViewTest() {
    Application::set_contentPath(TORVANE_SOURCE_DIR "/content");
    audio.PiecePickSEName = "pick";
    audio.StockPickSEName = "stock_pick";
    audio.StockIntoSEName = "stock_into";
    audio.OrderIntoSEName = "order_into";
    SceneObject& a = CreateObject("Audio");
    sound = &a.AddComponent<OrvAudioManager>();
    sound->seSource = &CreateObject("SE", &a.transform()).AddComponent<AudioSource>();
    sound->bgmSource = &CreateObject("BGM", &a.transform()).AddComponent<AudioSource>();

    plate = &CreateObject("Plate");
    // The plate is away from the origin so that local and world positions differ: the piece starts
    // at (-1.5, 3, 0.9) in the world. A path computed in the wrong space would then miss its
    // checks.
    plate->transform().set_position({-2, 3, 1});
    SceneObject& p = CreateObject("Piece", &plate->transform());
    p.transform().set_localPosition({0.5f, 0, -0.1f});
    view = &p.AddComponent<PieceView>();
    view->_headTransform = &CreateObject("Head", &p.transform()).transform();
    view->_footTransform = &CreateObject("Shank", &p.transform()).transform();
    // A tilted start angle lets the tests tell a head returned to its own pose from one reset to
    // zero.
    view->_headTransform->set_localEulerAngles({-90, 30, 0});
    for (auto* e : {&view->_pickEffect, &view->_stockPickEffect, &view->_stoIntoEffect,
                    &view->_orderIntoEffect}) {
      // The effects start switched off, so an active one later proves that the flight turned it
      // on.
      SceneObject& fx = CreateObject("Effect", &p.transform());
      fx.SetActive(false);
      *e = &fx;
    }

    stockSlot = &CreateObject("StockSlot").transform();
    stockSlot->set_position({2.6f, -5, 0});
    SceneObject& box = CreateObject("OrderBox");
    box.transform().set_position({0, 6, 0});
    // The slot hangs under a box so that a test can move the box and see whether the piece goes
    // along.
    orderSlot = &CreateObject("Anchor", &box.transform()).transform();
    orderSlot->set_localPosition({-1, 0, 0});
  }

  Transform& Piece() { return view->transform(); }
  std::string LastSE() const {
    // Reads the clip left on the sound source, so it tells which sound was set last and not
    // whether it is still playing. With no clip it gives an empty string.
    const auto& c = sound->SESource().clip();
    return c ? c->name() : "";
  }
  // Flies and steps until done; returns the game time at which the end action ran.
  std::optional<float> Fly(PieceMoveType type, Transform* target, float limit = 10) {
    // Stays empty until the end action runs, so a flight that never finishes within the limit is
    // told apart from one that ends at time zero. The time is seen only at frame steps, hence the
    // tolerance of one dt in the callers.
    std::optional<float> doneAt;
    const float start = Time::time();
    view->PieceMove(type, target, [&] { doneAt = Time::time() - start; });
    while (!doneAt && Time::time() - start < limit) rt.Step(dt);
    return doneAt;
  }

  float dt = 0.01f;
  OrvAudioManager* sound = nullptr;
  SceneObject* plate = nullptr;
  PieceView* view = nullptr;
  Transform* stockSlot = nullptr;
  Transform* orderSlot = nullptr;
};

TEST_F(PieceViewTest, InitHandsTheModelToTheTouchTargetAndHidesTheEffects) {
  auto& touch = view->gameObject().AddComponent<PieceTouchTarget>();
  view->_touchTarget = &touch;
  // Switched on first, because the fixture leaves them off and the check after Init would
  // otherwise pass without Init doing anything.
  for (auto* e : {&view->_pickEffect, &view->_stockPickEffect, &view->_stoIntoEffect,
                  &view->_orderIntoEffect})
    (*e)->SetActive(true);
  auto model = std::make_shared<PieceModel>(2, 1, Vector3{1, 2, 3});
  view->Init(model);
  EXPECT_EQ(view->Model, model);
  EXPECT_EQ(touch.Model(), model);
  for (auto* e : {&view->_pickEffect, &view->_stockPickEffect, &view->_stoIntoEffect,
                  &view->_orderIntoEffect})
    EXPECT_FALSE((*e)->activeSelf());

  view->_orderIntoEffect = nullptr;
  EXPECT_THROW(view->Init(model), MissingReferenceError) << "an unset effect stops the set-up";
}

TEST_F(PieceViewTest, EachJourneyCompletesWhenItsLastTweenEndsScaledByTheDurationRate) {
  struct Case {
    PieceMoveType type;
    float rate;
    float end;
    // The end times add up from the stages. To an order: lift 0.3, flight 0.3, wait 1.0 and spin
    // 0.5 make 2.1 s. With a drop wait of 0.2 the drop ends at 0.6 + 0.2 + 0.5 = 1.3 s, before the
    // spin, so 2.1 stands; with 1.2 it ends at 2.3 s and becomes the last tween.
    float dropWait = 0;  // PickPieceInToOrderWaitDuration
  } cases[] = {
      {PieceMoveType::PickToStock, 1, 1.8f},
      {PieceMoveType::PickToOrder, 1, 2.1f},
      {PieceMoveType::StockToOrder, 1, 1.1f},
      {PieceMoveType::PickToStock, 2, 3.6f},
      {PieceMoveType::PickToOrder, 0.5f, 1.05f},
      {PieceMoveType::StockToOrder, 0, 0},
      // The landing spin counts from the end of the flight, not from the delayed drop.
      {PieceMoveType::PickToOrder, 1, 2.1f, 0.2f},
      {PieceMoveType::PickToOrder, 1, 2.3f, 1.2f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " at rate " + std::to_string(c.rate));
    data.DurationRate = c.rate;
    move.PickPieceInToOrderWaitDuration = c.dropWait;
    // An order flight leaves the piece under the order slot, so each case first puts it back on
    // the plate at the same local spot.
    Piece().SetParent(&plate->transform(), false);
    Piece().set_localPosition({0.5f, 0, -0.1f});
    Transform* target = c.type == PieceMoveType::PickToStock ? stockSlot : orderSlot;
    auto doneAt = Fly(c.type, target);
    ASSERT_TRUE(doneAt.has_value());
    EXPECT_NEAR(*doneAt, c.end, dt + 1e-4f);
    // Distances are not scaled: the piece rests at the slot whatever the rate.
    const Vector3 rest = target->position() - Vector3{0, 0, 0.1f};
    EXPECT_TRUE(math::Approximately(Piece().position(), rest, 1e-4f));
  }
}

TEST_F(PieceViewTest, ToTheStockThePathIsInWorldSpaceAndTheParentStays) {
  const Vector3 start = Piece().position();
  view->PieceMove(PieceMoveType::PickToStock, stockSlot, nullptr);
  Run(0.3f, dt);
  // The lift raises the piece by 0.75 and brings it 1 unit nearer in z, measured from its world
  // start and not from the plate.
  EXPECT_TRUE(math::Approximately(Piece().position(), start + Vector3{0, 0.75f, -1}, 1e-4f));
  Run(1.0f, dt);
  EXPECT_TRUE(
      math::Approximately(Piece().position(), stockSlot->position() + Vector3{0, 1.5f, -3}, 1e-4f));
  Run(0.25f, dt);
  // Halfway between the hover offset (0, 1.5, -3) and the rest offset (0, 0, -0.1) is (0, 0.75,
  // -1.55). The drop runs from 1.3 s to 1.8 s, and this is 1.55 s.
  EXPECT_TRUE(math::Approximately(Piece().position(),
                                  stockSlot->position() + Vector3{0, 0.75f, -1.55f}, 1e-3f))
      << "halfway down the drop";
  Run(0.3f, dt);
  EXPECT_TRUE(
      math::Approximately(Piece().position(), stockSlot->position() + Vector3{0, 0, -0.1f}, 1e-4f));
  EXPECT_EQ(Piece().parent(), &plate->transform());
  // The start angle of -90 reads back as 270, which is the same rotation.
  EXPECT_TRUE(math::Approximately(view->_headTransform->localEulerAngles(), {270, 30, 0}, 1e-3f))
      << "-360 then +360 puts the head back exactly";
}

TEST_F(PieceViewTest, ToAnOrderThePieceJoinsTheSlotAfterTheLiftAndRidesWithIt) {
  dt = 0.05f;
  view->PieceMove(PieceMoveType::PickToOrder, orderSlot, nullptr);
  Run(0.3f, dt);
  // Taken at the exact end of the lift, as the next check measures the first flight step from this
  // point.
  const Vector3 liftEnd = Piece().position();
  EXPECT_EQ(Piece().parent(), orderSlot);
  rt.Step(dt);
  // The flight starts from where the lift ended, read after the re-parenting.
  const Vector3 flown = Piece().position();
  const Vector3 goal = orderSlot->TransformPoint({0, 1, -3});
  // One step of 0.05 s in a flight of 0.3 s covers a sixth of the way, so the path is linear and
  // starts at the lift's end without a jump.
  EXPECT_TRUE(math::Approximately(flown, liftEnd + (goal - liftEnd) * (dt / 0.3f), 1e-3f));
  Run(0.25f, dt);
  EXPECT_TRUE(math::Approximately(Piece().localPosition(), {0, 1, -3}, 1e-4f));
  // The landing spin waits one second after the flight: the head holds still until 1.6 s.
  Run(0.95f, dt);
  // This is 1.55 s into the journey; the next 0.1 s crosses the spin's start at 1.6 s, so the head
  // must have turned by then.
  const Vector3 held = view->_headTransform->localEulerAngles();
  Run(0.1f, dt);
  EXPECT_FALSE(math::Approximately(view->_headTransform->localEulerAngles(), held, 1e-2f));
  Run(0.5f, dt);
  EXPECT_TRUE(math::Approximately(Piece().localPosition(), {0, 0, -0.1f}, 1e-4f));
  // Moving the box after the landing shows that the piece is held by the slot: it must rest at (9,
  // 6, -0.1) with no further step.
  orderSlot->parent()->set_position({10, 6, 0});
  EXPECT_TRUE(
      math::Approximately(Piece().position(), orderSlot->position() - Vector3{0, 0, 0.1f}, 1e-4f));
}

TEST_F(PieceViewTest, OneLargeFrameJumpingOverTheLiftStillFliesFromTheSlotsSpace) {
  view->PieceMove(PieceMoveType::StockToOrder, orderSlot, nullptr);
  rt.Step(0.02f);
  // The clock goes from 0.02 s to 0.52 s, so one update must finish the lift, change the parent
  // and begin the flight. If the flight began before the parent changed, its local goal would be
  // read in the plate's space.
  rt.Step(0.5f);  // past the lift (0.3 s) and into the flight in one step
  EXPECT_EQ(Piece().parent(), orderSlot);
  rt.Step(2);
  EXPECT_TRUE(math::Approximately(Piece().localPosition(), {0, 0, -0.1f}, 1e-4f));
}

TEST_F(PieceViewTest, SizesFollowTheWorldScaleAtTheCallAndTheRestSize) {
  // The piece's own scale is 1, so this makes its world scale 2, the value the lift is expected to
  // reach.
  plate->transform().set_localScale({2, 2, 2});
  orderStock.StockPieceSize = 0.6f;
  move.PickPieceMoveToStockSizePlus = 0.2f;
  view->PieceMove(PieceMoveType::PickToStock, stockSlot, nullptr);
  Run(0.3f, dt);
  EXPECT_TRUE(math::Approximately(Piece().localScale(), {2, 2, 2}, 1e-4f))
      << "the lift tweens the local scale to the world scale at the call";
  Run(0.3f, dt);
  // In flight the size is the rest size plus the extra, 0.6 + 0.2 = 0.8; the drop then takes it
  // down to 0.6.
  EXPECT_TRUE(math::Approximately(Piece().localScale(), {0.8f, 0.8f, 0.8f}, 1e-4f));
  Run(1.3f, dt);
  EXPECT_TRUE(math::Approximately(Piece().localScale(), {0.6f, 0.6f, 0.6f}, 1e-4f));
}

TEST_F(PieceViewTest, EffectsAndSoundsFollowTheirSwitchesAtTheMomentTheyAreDue) {
  SceneObject& pick = *view->_pickEffect;
  SceneObject& into = *view->_stoIntoEffect;
  // Recorded before the move, since the effect is about to leave the piece and must stay at this
  // spot.
  const Vector3 liftedFrom = pick.transform().position();
  move.PickPieceInToStockPlayEffect = true;
  view->PieceMove(PieceMoveType::PickToStock, stockSlot, nullptr);
  rt.Step(dt);
  EXPECT_TRUE(pick.activeSelf());
  EXPECT_EQ(pick.transform().parent(), nullptr) << "the lift effect stays where the piece was";
  EXPECT_TRUE(math::Approximately(pick.transform().position(), liftedFrom));
  EXPECT_EQ(LastSE(), "pick");
  // Switched off during the flight: the landing sound is read when it is due.
  sound->SESource().set_clip(nullptr);
  move.PickPieceInToStockSE = false;
  move.PickPieceInToStockDuration = 3;  // a timing change does not touch the running flight
  // The total is now 1.91 s, just past the planned end at 1.8 s. Had the running flight taken up
  // the new 3 s drop, the piece would still be in the air here.
  Run(1.9f, dt);
  EXPECT_TRUE(into.activeSelf());
  EXPECT_EQ(into.transform().parent(), &view->transform()) << "landing effects play in place";
  EXPECT_EQ(LastSE(), "");
  EXPECT_TRUE(
      math::Approximately(Piece().position(), stockSlot->position() - Vector3{0, 0, 0.1f}, 1e-4f));
  EXPECT_FALSE(view->_orderIntoEffect->activeSelf());

  // From the stock: its own switches (lift effect and sound off by default, landing sound on).
  move.PickPieceInToStockDuration = 0.5f;
  // The same piece flies on from the stock slot, so this journey also starts from where the first
  // one really left it.
  auto doneAt = Fly(PieceMoveType::StockToOrder, orderSlot);
  ASSERT_TRUE(doneAt);
  EXPECT_NEAR(*doneAt, 1.1f, dt + 1e-4f) << "the switches leave the timeline unchanged";
  EXPECT_FALSE(view->_stockPickEffect->activeSelf());
  EXPECT_FALSE(view->_orderIntoEffect->activeSelf());
  EXPECT_EQ(LastSE(), "order_into");
}

TEST_F(PieceViewTest, TheEndActionRunsOnceAfterTheWholeFlight) {
  int ends = 0;
  view->PieceMove(PieceMoveType::PickToOrder, orderSlot, [&] { ++ends; });
  // The checks stand on both sides of the 2.1 s end, at 2.0 s and 2.2 s; the extra second after
  // them would reveal a repeated call.
  Run(2.0f, dt);
  EXPECT_EQ(ends, 0);
  Run(0.2f, dt);
  EXPECT_EQ(ends, 1);
  Run(1.0f, dt);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(tween::RunningCount(), 0);
}

TEST_F(PieceViewTest, APieceDestroyedInFlightEndsQuietly) {
  int ends = 0;
  move.PickPieceInToStockPlayEffect = true;
  view->PieceMove(PieceMoveType::PickToStock, stockSlot, [&] { ++ends; });
  // At 0.5 s the lift is over and the effect has already been detached, while the landing is still
  // to come.
  Run(0.5f, dt);
  // The reference is taken before the destroy, because the view that holds it goes away with the
  // piece.
  Ref<SceneObject> liftEffect = view->_pickEffect;
  Destroy(view->gameObject());
  Run(2, dt);
  EXPECT_EQ(ends, 0) << "no landing and no continuation for a piece that is gone";
  // No tween may be left running, as it would go on writing to a transform that no longer exists.
  EXPECT_EQ(tween::RunningCount(), 0);
  EXPECT_TRUE(liftEffect) << "the detached lift effect is no longer the piece's";
}

}  // namespace
