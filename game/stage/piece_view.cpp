/*
 * Turns the tuning data into one timed tween sequence per journey, and draws the refusal shake and
 * the covered fade. PieceMove picks a Journey by move type, works out positions, angles and start
 * times up front, then inserts overlapping tweens at absolute times. Callbacks look up the effect
 * and sound switches later, when they fire. A flight to the stock stays in world space, while a
 * flight to an order switches to the slot's local space once the lift ends. Refuse and SetCovered
 * touch only the head's position and colours, apart from a sound.
 */
#include "game/stage/piece_view.h"

#include <cmath>
#include "engine/core/field_codec.h"

#include "engine/render/renderers.h"
#include "engine/tween/tween.h"
#include "game/framework/orv_audio_manager.h"
#include "game/model/parameter.h"
#include "game/model/piece_model.h"
#include "game/model/stage_tuning.h"
#include "game/stage/piece_touch_target.h"

namespace Torvane {

namespace {

// The tuned values of the lift that starts a journey.
struct Lift {
  // y and z are offsets from the piece's world position at the start. The durations and waits here
  // and in Journey are still unscaled; PieceMove multiplies them by DurationRate.
  float y, z, duration;
  engine::Ease ease;
  // Degrees about the local y axis, added to the current angle; head and foot turn by the same
  // amount.
  float spin, spinDuration;
  engine::Ease spinEase;
  // An amount added to each axis of the scale, not a factor: scale 1 with growth 0.2 becomes 1.2.
  float growth, growthDuration;
  engine::Ease growthEase;
};

// The tuned values of one journey, picked by move type.
struct Journey {
  Lift lift;
  // The wait counts from the end of the lift.
  float flyWait, flyDuration;
  engine::Ease flyEase;
  float restSize;
  // Added to restSize for the flight; the landing then shrinks the piece back to restSize.
  float flyGrowth, flyGrowthDuration;
  engine::Ease flyGrowthEase;
  // Offset from the slot to the point where the flight ends and the drop begins.
  float approachY, approachZ;
  // Counts from the end of the flight, as landSpinWait does, so the two waits are independent of
  // each other.
  float dropWait, dropDuration;
  engine::Ease dropEase;
  float landSpinWait, landSpin, landSpinDuration;
  engine::Ease landSpinEase;
  float shrinkDuration;
  engine::Ease shrinkEase;
  // How far from the slot, along negative z, the piece comes to rest.
  float restDistance;
};

// Both journeys from the pick area start with the same lift.
Lift PickLift(const MoveData& m) {
  return {.y = m.PickPieceUpPosY,
          .z = m.PickPieceUpPosZ,
          .duration = m.PickPieceUpDuration,
          .ease = m.PickPieceUpEase,
          .spin = m.PickPieceUpRotate,
          .spinDuration = m.PickPieceUpRotateDuration,
          .spinEase = m.PickPieceUpRotateEase,
          .growth = m.PickPieceSizePlus,
          .growthDuration = m.PickPieceSizeDuration,
          .growthEase = m.PickPieceSizeEase};
}

Journey JourneyOf(PieceMoveType type, const MoveData& m, const OrderStockData& os) {
  switch (type) {
    case PieceMoveType::PickToStock:
      return {.lift = PickLift(m),
              .flyWait = m.PickPieceMoveWaitDuration,
              .flyDuration = m.PickPieceMoveToStockDuration,
              .flyEase = m.PickPieceMoveToStockEase,
              .restSize = os.StockPieceSize,
              .flyGrowth = m.PickPieceMoveToStockSizePlus,
              .flyGrowthDuration = m.PickPieceMoveToStockSizeDuration,
              .flyGrowthEase = m.PickPieceMoveToStockSizeEase,
              .approachY = m.PickPieceInToStockPosY,
              .approachZ = m.PickPieceInToStockPosZ,
              .dropWait = m.PickPieceInToStockWaitDuration,
              .dropDuration = m.PickPieceInToStockDuration,
              .dropEase = m.PickPieceInToStockEase,
              .landSpinWait = m.PickPieceInToStockRotateWaitDuration,
              .landSpin = m.PickPieceInToStockRotate,
              .landSpinDuration = m.PickPieceInToStockRotateDuration,
              .landSpinEase = m.PickPieceInToStockRotateEase,
              .shrinkDuration = m.PickPieceInToStockSizeDuration,
              .shrinkEase = m.PickPieceInToStockSizeEase,
              .restDistance = os.StockPieceDistance};
    case PieceMoveType::PickToOrder:
      return {.lift = PickLift(m),
              .flyWait = m.PickPieceMoveToOrderWaitDuration,
              .flyDuration = m.PickPieceMoveToOrderDuration,
              .flyEase = m.PickPieceMoveToOrderEase,
              .restSize = os.OrderPieceSize,
              .flyGrowth = m.PickPieceMoveToOrderSizePlus,
              .flyGrowthDuration = m.PickPieceMoveToOrderSizeDuration,
              .flyGrowthEase = m.PickPieceMoveToOrderSizeEase,
              .approachY = m.PickPieceInToOrderPosY,
              .approachZ = m.PickPieceInToOrderPosZ,
              .dropWait = m.PickPieceInToOrderWaitDuration,
              .dropDuration = m.PickPieceInToOrderDuration,
              .dropEase = m.PickPieceInToOrderEase,
              .landSpinWait = m.PickPieceInToOrderRotateWaitDuration,
              .landSpin = m.PickPieceInToOrderRotate,
              .landSpinDuration = m.PickPieceInToOrderRotateDuration,
              .landSpinEase = m.PickPieceInToOrderRotateEase,
              .shrinkDuration = m.PickPieceInToOrderSizeDuration,
              .shrinkEase = m.PickPieceInToOrderSizeEase,
              .restDistance = os.OrderPieceDistance};
    // Leaves the switch for the return below, so that the function gives a value on each path out
    // of it.
    case PieceMoveType::StockToOrder:
      break;
  }
  return {.lift = {.y = m.StockPieceUpPosY,
                   .z = m.StockPieceUpPosZ,
                   .duration = m.StockPieceUpDuration,
                   .ease = m.StockPieceUpEase,
                   .spin = m.StockPieceUpRotate,
                   .spinDuration = m.StockPieceUpRotateDuration,
                   .spinEase = m.StockPieceUpRotateEase,
                   .growth = m.StockPieceSizePlus,
                   .growthDuration = m.StockPieceSizeDuration,
                   .growthEase = m.StockPieceSizeEase},
          .flyWait = m.StockPieceMoveWaitDuration,
          .flyDuration = m.StockPieceMoveToOrderDuration,
          .flyEase = m.StockPieceMoveToOrderEase,
          .restSize = os.OrderPieceSize,
          .flyGrowth = m.StockPieceMoveToOrderSizePlus,
          .flyGrowthDuration = m.StockPieceMoveToOrderSizeDuration,
          .flyGrowthEase = m.StockPieceMoveToOrderSizeEase,
          .approachY = m.StockPieceInToOrderPosY,
          .approachZ = m.StockPieceInToOrderPosZ,
          .dropWait = m.StockPieceInToOrderWaitDuration,
          .dropDuration = m.StockPieceInToOrderDuration,
          .dropEase = m.StockPieceInToOrderEase,
          .landSpinWait = m.StockPieceInToOrderRotateWaitDuration,
          .landSpin = m.StockPieceInToOrderRotate,
          .landSpinDuration = m.StockPieceInToOrderRotateDuration,
          .landSpinEase = m.StockPieceInToOrderRotateEase,
          .shrinkDuration = m.StockPieceInToOrderSizeDuration,
          .shrinkEase = m.StockPieceInToOrderSizeEase,
          .restDistance = os.OrderPieceDistance};
}

// The switches are read when their effect or sound is due, so a change during a flight counts.
const MoveData& Moves() {
  return StageTuning().MoveData();
}
const AudioData& Sounds() {
  return StageTuning().AudioData();
}

void PlaySE(const std::string& name) {
  // With no audio manager the sound is skipped and the flight goes on.
  if (OrvAudioManager* audio = OrvAudioManager::I()) audio->PlaySE(name, false);
}

void Detach(const engine::Ref<engine::SceneObject>& effect) {
  if (engine::SceneObject* e = effect.TryGet()) {
    // Unparented before it is switched on, so the effect plays where the piece was picked up
    // instead of flying along with it.
    e->transform().SetParent(nullptr, true);
    e->SetActive(true);
  }
}

void Activate(const engine::Ref<engine::SceneObject>& effect) {
  // The effect stays a child here, since by landing time the piece has reached its resting place.
  if (engine::SceneObject* e = effect.TryGet()) e->SetActive(true);
}

}  // namespace

void PieceView::Init(std::shared_ptr<PieceModel> prop) {
  // Copied here because the touch target takes prop by move two lines down; Model must be set
  // before that.
  Model = prop;
  // Cached for Self, which falls back to transform() when Init has not run.
  _t = &transform();
  _touchTarget->Init(std::move(prop));
  // The effects must start switched off, so that switching one on during a flight is what makes it
  // appear.
  _pickEffect->SetActive(false);
  _stockPickEffect->SetActive(false);
  _stoIntoEffect->SetActive(false);
  _orderIntoEffect->SetActive(false);
}

engine::Sequence PieceView::PieceMove(PieceMoveType type, engine::Transform* target,
                                      std::function<void()> enAction) {
  using engine::Vector3;
  const ParameterData& data = StageTuning();
  const Journey j = JourneyOf(type, data.MoveData(), data.OrderStockData());
  const bool toStock = type == PieceMoveType::PickToStock;
  // Scales the waits and durations of the whole flight alike: 0.5 plays the same journey in half
  // the time.
  const float r = data.DurationRate;
  engine::Transform& self = Self();
  engine::Transform& head = *_headTransform;
  engine::Transform& foot = *_footTransform;

  const Vector3 s0 = self.lossyScale();
  const Vector3 liftPoint = self.position() + Vector3{0, j.lift.y, j.lift.z};
  // A stock move reads the target's world position now, so target must not be null. For an order
  // move this and rest are coordinates in the slot's own space, which hold only after
  // onLiftComplete has made the slot the parent.
  const Vector3 approach = toStock ? target->position() + Vector3{0, j.approachY, j.approachZ}
                                   : Vector3{0, j.approachY, j.approachZ};
  const Vector3 rest = toStock ? target->position() - Vector3{0, 0, 1} * j.restDistance
                               : Vector3{0, 0, 1} * -j.restDistance;
  // Both end angles are fixed before anything turns. With the head at 0, a lift spin of 360 and a
  // landing spin of 180, they are 360 and 540.
  const Vector3 liftEndAngle = head.localEulerAngles() + Vector3{0, j.lift.spin, 0};
  const Vector3 landEndAngle = liftEndAngle + Vector3{0, j.landSpin, 0};
  // Start times on the sequence's clock. With a rate of 1, a lift of 0.2, a fly wait of 0.1, a
  // flight of 0.3 and a drop wait of 0.05, the flight runs from 0.3 to 0.6 and the drop starts at
  // 0.65.
  const float tLift = j.lift.duration * r;
  const float tFly = tLift + j.flyWait * r;
  const float tEnd = tFly + j.flyDuration * r;
  const float tDrop = tEnd + j.dropWait * r;
  // Counted from tEnd and not from tDrop, so the landing spin can begin before, with or after the
  // drop.
  const float tSpin = tEnd + j.landSpinWait * r;

  // Callbacks run long after this call returns, so the transforms they use are held as Refs and
  // tested before use.
  engine::Ref<engine::Transform> headRef(&head), targetRef(target), selfRef(&self);
  auto onLiftStart = [this, type] {
    const MoveData& m = Moves();
    if (type == PieceMoveType::StockToOrder) {
      if (m.StockPieceUpPlayEffect) Detach(_stockPickEffect);
      if (m.StockPieceUpSE) PlaySE(Sounds().StockPickSEName);
    } else {
      if (m.PickPieceUpPlayEffect) Detach(_pickEffect);
      if (m.PickPieceUpSE) PlaySE(Sounds().PiecePickSEName);
    }
  };
  // Has to run before the flight starts at tFly, because the local moves that follow are measured
  // from the new parent. Keeping the world pose while reparenting stops the piece from jumping.
  auto onLiftComplete = [toStock, selfRef, targetRef] {
    // Later moves are local to the slot, so the piece rides along when the order row slides.
    if (!toStock && selfRef && targetRef) selfRef->SetParent(targetRef.Get(), true);
  };
  auto onLanding = [this, type] {
    const MoveData& m = Moves();
    switch (type) {
      case PieceMoveType::PickToStock:
        if (m.PickPieceInToStockPlayEffect) Activate(_stoIntoEffect);
        if (m.PickPieceInToStockSE) PlaySE(Sounds().StockIntoSEName);
        break;
      case PieceMoveType::PickToOrder:
        if (m.PickPieceInToOrderPlayEffect) Activate(_orderIntoEffect);
        if (m.PickPieceInToOrderSE) PlaySE(Sounds().OrderIntoSEName);
        break;
      case PieceMoveType::StockToOrder:
        if (m.StockPieceInToOrderPlayEffect) Activate(_orderIntoEffect);
        if (m.StockPieceInToOrderSE) PlaySE(Sounds().OrderIntoSEName);
        break;
    }
  };
  // Makes a callback that writes the exact end angle, so that rounding left over from an additive
  // turn does not carry on into the next one.
  auto setHead = [headRef](Vector3 angle) {
    return [headRef, angle] {
      if (headRef) headRef->set_localEulerAngles(angle);
    };
  };
  // The turn is added to the current rotation, so 720 degrees gives two full turns instead of
  // ending at once on an equal angle.
  auto spin = [](engine::Transform& t, float degrees, float duration, engine::Ease ease) {
    return engine::tween::LocalRotate(t, {0, degrees, 0}, duration,
                                      engine::RotateMode::LocalAxisAdd)
        .SetEase(ease);
  };
  // The choice of space must match how approach and rest were computed: world for the stock, local
  // for an order slot.
  auto move = [toStock, &self](Vector3 to, float duration, engine::Ease ease) {
    return (toStock ? engine::tween::Move(self, to, duration)
                    : engine::tween::LocalMove(self, to, duration))
        .SetEase(ease);
  };
  const float g = j.lift.growth;

  engine::Sequence seq = engine::tween::NewSequence();
  // The rise, both spins and the growth all start at 0, each with its own duration. The rise is a
  // world move for both kinds of target, as the piece has not changed parent yet.
  seq.Insert(0, engine::tween::Move(self, liftPoint, tLift)
                    .SetEase(j.lift.ease)
                    .OnStart(onLiftStart)
                    .OnComplete(onLiftComplete));
  seq.Insert(0, spin(head, j.lift.spin, j.lift.spinDuration * r, j.lift.spinEase)
                    .OnComplete(setHead(liftEndAngle)));
  seq.Insert(0, spin(foot, j.lift.spin, j.lift.spinDuration * r, j.lift.spinEase));
  seq.Insert(0, engine::tween::Scale(self, s0 + Vector3{g, g, g}, j.lift.growthDuration * r)
                    .SetEase(j.lift.growthEase));
  seq.Insert(tFly, move(approach, j.flyDuration * r, j.flyEase));
  // With a restSize of 0.5 and a flyGrowth of 0.1 the piece flies at 0.6, and the scale tween
  // inserted at tDrop takes it to 0.5.
  seq.Insert(tFly, engine::tween::Scale(self, j.restSize + j.flyGrowth, j.flyGrowthDuration * r)
                       .SetEase(j.flyGrowthEase));
  // The landing effect and sound fire when the piece reaches its rest point, even if the spin or
  // the shrink is still going.
  seq.Insert(tDrop, move(rest, j.dropDuration * r, j.dropEase).OnComplete(onLanding));
  seq.Insert(tSpin, spin(head, j.landSpin, j.landSpinDuration * r, j.landSpinEase)
                        .OnComplete(setHead(landEndAngle)));
  seq.Insert(tSpin, spin(foot, j.landSpin, j.landSpinDuration * r, j.landSpinEase));
  seq.Insert(tDrop,
             engine::tween::Scale(self, j.restSize, j.shrinkDuration * r).SetEase(j.shrinkEase));
  // Waits for the longest of the inserted tweens, so it can come later than the landing. An empty
  // function is allowed.
  seq.OnComplete([enAction = std::move(enAction)] {
    if (enAction) enAction();
  });
  return seq;
}

void PieceView::Refuse() {
  // Played ahead of the guard below, so each refused tap is heard even when no new shake starts.
  PlaySE(_refuseSEName);
  // A second shake begun in mid-swing would take the displaced position as rest and leave the head
  // shifted.
  if (_shake.IsActive()) return;
  engine::Transform* head = _headTransform.TryGet();
  if (!head) return;
  const engine::Vector3 rest = head->localPosition();
  engine::Ref<engine::Transform> h(head);
  // t runs from 0 to 1, which takes the sine through three full periods while 1 - t fades them
  // out. At t = 1/12 the sine is 1 and the offset is 0.06 * 11/12 = 0.055.
  auto at = [h, rest](float t) {
    // Three swings that die away, a tenth of the head's width at most.
    if (h)
      h->set_localPosition(rest +
                           engine::Vector3{0.06f * std::sin(t * 6 * 3.14159265f) * (1 - t), 0, 0});
  };
  // Shared, because the getter and the setter both use the value after this function has returned.
  auto t = std::make_shared<float>(0.0f);
  // The kill callback calls at(1), where 1 - t is zero, so the head goes back to its rest position
  // even if the shake is cut short.
  _shake = engine::tween::To([t] { return *t; },
                             [t, at](float v) {
                               *t = v;
                               at(v);
                             },
                             1.0f, 0.3f)
               .SetEase(engine::Ease::Linear)
               .SetLink(head->gameObject())
               .OnKill([at] { at(1); });
}

void PieceView::SetCovered(bool covered) {
  // Repeated calls with the same state cost nothing, so a caller need not track changes itself.
  if (covered == _drawnCovered) return;
  _drawnCovered = covered;
  // The colours are collected once, on the first change, which is always to covered; at that point
  // this method has not faded them yet. If the head is missing the list stays empty and the next
  // change tries again.
  if (_headColours.empty())
    if (engine::Transform* head = _headTransform.TryGet())
      for (engine::MeshRenderer* r :
           head->gameObject().GetComponentsInChildren<engine::MeshRenderer>())
        _headColours.emplace_back(r, r->material().color);
  // The cap and its mark fade halfway to the board's colour, and come back exactly.
  const engine::Color board{0.30f, 0.34f, 0.42f, 1};
  // Blends from the saved colour and not the current one, so repeated fades do not drift. A red of
  // 1.0 becomes (1.0 + 0.30) / 2 = 0.65, and alpha is kept.
  for (auto& [renderer, colour] : _headColours)
    if (engine::MeshRenderer* r = renderer.TryGet())
      r->material().color = covered
                                ? engine::Color{(colour.r + board.r) / 2, (colour.g + board.g) / 2,
                                                (colour.b + board.b) / 2, colour.a}
                                : colour;
}

}  // namespace Torvane

using namespace Torvane;

// Model and the private state are not listed; Init, Refuse and SetCovered fill them at run time.
TORVANE_TYPE(PieceView, "PieceView") {
  t.Field("_headTransform", &PieceView::_headTransform);
  t.Field("_footTransform", &PieceView::_footTransform);
  t.Field("_rigidbody", &PieceView::_rigidbody);
  t.Field("_collider", &PieceView::_collider);
  t.Field("_touchTarget", &PieceView::_touchTarget);
  t.Field("_pickEffect", &PieceView::_pickEffect);
  t.Field("_stockPickEffect", &PieceView::_stockPickEffect);
  t.Field("_stoIntoEffect", &PieceView::_stoIntoEffect);
  t.Field("_orderIntoEffect", &PieceView::_orderIntoEffect);
  t.Field("_refuseSEName", &PieceView::_refuseSEName);
}
