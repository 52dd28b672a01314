/*
 * Keeps the motion settings in one macro list, from which the members of MoveData are generated,
 * so a type, name and default are written in a single place. The groups follow a piece from the
 * plate to the stock or an order, then cover clearing a full order and moving the next ones up. To
 * add a setting, add one X entry at the wanted position. Each entry line but the last must end in
 * a backslash, and notes inside the list must be block comments, because a line comment would
 * swallow the entries after it.
 */
#pragma once
// Motion timings of the piece flights and the order row, in declared field order. Every duration
// and wait is scaled by ParameterData::DurationRate where it is used, never here.

#include "engine/core/type_registry.h"
#include "engine/tween/ease.h"

namespace Torvane {

// (type, name, default) in the asset's declared order; the list also drives the registration.
#define TORVANE_MOVE_DATA_FIELDS(X)                                          \
  /* lift off a plate */                                                     \
  X(bool, PickPieceUpPlayEffect, true)                                       \
  X(bool, PickPieceUpSE, true)                                               \
  X(float, PickPieceUpPosY, 0.75f)                                           \
  X(float, PickPieceUpPosZ, -1.0f)                                           \
  X(float, PickPieceUpDuration, 0.3f)                                        \
  X(engine::Ease, PickPieceUpEase, engine::Ease::Linear)                     \
  X(float, PickPieceUpRotate, -360.0f)                                       \
  X(float, PickPieceUpRotateDuration, 0.3f)                                  \
  X(engine::Ease, PickPieceUpRotateEase, engine::Ease::Linear)               \
  X(float, PickPieceSizePlus, 0.0f)                                          \
  X(float, PickPieceSizeDuration, 0.3f)                                      \
  X(engine::Ease, PickPieceSizeEase, engine::Ease::Linear)                   \
  /* flight to the stock */                                                  \
  X(float, PickPieceMoveWaitDuration, 0.0f)                                  \
  X(float, PickPieceMoveToStockDuration, 1.0f)                               \
  X(engine::Ease, PickPieceMoveToStockEase, engine::Ease::Linear)            \
  X(float, PickPieceMoveToStockSizePlus, 0.0f)                               \
  X(float, PickPieceMoveToStockSizeDuration, 0.3f)                           \
  X(engine::Ease, PickPieceMoveToStockSizeEase, engine::Ease::Linear)        \
  /* settling into a stock slot */                                           \
  X(float, PickPieceInToStockWaitDuration, 0.0f)                             \
  X(float, PickPieceInToStockPosY, 1.5f)                                     \
  X(float, PickPieceInToStockPosZ, -3.0f)                                    \
  X(float, PickPieceInToStockDuration, 0.5f)                                 \
  X(engine::Ease, PickPieceInToStockEase, engine::Ease::Linear)              \
  X(float, PickPieceInToStockRotateWaitDuration, 0.0f)                       \
  X(float, PickPieceInToStockRotate, 360.0f)                                 \
  X(float, PickPieceInToStockRotateDuration, 0.5f)                           \
  X(engine::Ease, PickPieceInToStockRotateEase, engine::Ease::Linear)        \
  X(bool, PickPieceInToStockPlayEffect, false)                               \
  X(bool, PickPieceInToStockSE, true)                                        \
  X(float, PickPieceInToStockSizeDuration, 0.5f)                             \
  X(engine::Ease, PickPieceInToStockSizeEase, engine::Ease::Linear)          \
  /* flight from the board to an order */                                    \
  X(float, PickPieceMoveToOrderWaitDuration, 0.0f)                           \
  X(float, PickPieceMoveToOrderDuration, 0.3f)                               \
  X(engine::Ease, PickPieceMoveToOrderEase, engine::Ease::Linear)            \
  X(float, PickPieceMoveToOrderSizePlus, 0.0f)                               \
  X(float, PickPieceMoveToOrderSizeDuration, 0.3f)                           \
  X(engine::Ease, PickPieceMoveToOrderSizeEase, engine::Ease::Linear)        \
  /* settling into an order slot from the board */                           \
  X(float, PickPieceInToOrderWaitDuration, 0.0f)                             \
  X(float, PickPieceInToOrderPosY, 1.0f)                                     \
  X(float, PickPieceInToOrderPosZ, -3.0f)                                    \
  X(float, PickPieceInToOrderDuration, 0.5f)                                 \
  X(engine::Ease, PickPieceInToOrderEase, engine::Ease::Linear)              \
  X(float, PickPieceInToOrderRotateWaitDuration, 1.0f)                       \
  X(float, PickPieceInToOrderRotate, 360.0f)                                 \
  X(float, PickPieceInToOrderRotateDuration, 0.5f)                           \
  X(engine::Ease, PickPieceInToOrderRotateEase, engine::Ease::Linear)        \
  X(bool, PickPieceInToOrderPlayEffect, false)                               \
  X(bool, PickPieceInToOrderSE, true)                                        \
  X(float, PickPieceInToOrderSizeDuration, 0.5f)                             \
  X(engine::Ease, PickPieceInToOrderSizeEase, engine::Ease::Linear)          \
  /* lift out of the stock */                                                \
  X(bool, StockPieceUpPlayEffect, false)                                     \
  X(bool, StockPieceUpSE, false)                                             \
  X(float, StockPieceUpPosY, 1.0f)                                           \
  X(float, StockPieceUpPosZ, -1.0f)                                          \
  X(float, StockPieceUpDuration, 0.3f)                                       \
  X(engine::Ease, StockPieceUpEase, engine::Ease::Linear)                    \
  X(float, StockPieceUpRotate, -360.0f)                                      \
  X(float, StockPieceUpRotateDuration, 0.3f)                                 \
  X(engine::Ease, StockPieceUpRotateEase, engine::Ease::Linear)              \
  X(float, StockPieceSizePlus, 0.0f)                                         \
  X(float, StockPieceSizeDuration, 0.3f)                                     \
  X(engine::Ease, StockPieceSizeEase, engine::Ease::Linear)                  \
  /* flight from the stock to an order */                                    \
  X(float, StockPieceMoveWaitDuration, 0.0f)                                 \
  X(float, StockPieceMoveToOrderDuration, 0.3f)                              \
  X(engine::Ease, StockPieceMoveToOrderEase, engine::Ease::Linear)           \
  X(float, StockPieceMoveToOrderSizePlus, 0.0f)                              \
  X(float, StockPieceMoveToOrderSizeDuration, 0.3f)                          \
  X(engine::Ease, StockPieceMoveToOrderSizeEase, engine::Ease::Linear)       \
  /* settling into an order slot from the stock (offsets before the wait) */ \
  X(float, StockPieceInToOrderPosY, 1.0f)                                    \
  X(float, StockPieceInToOrderPosZ, -1.0f)                                   \
  X(float, StockPieceInToOrderWaitDuration, 0.0f)                            \
  X(float, StockPieceInToOrderDuration, 0.5f)                                \
  X(engine::Ease, StockPieceInToOrderEase, engine::Ease::Linear)             \
  X(float, StockPieceInToOrderRotateWaitDuration, 0.0f)                      \
  X(float, StockPieceInToOrderRotate, 360.0f)                                \
  X(float, StockPieceInToOrderRotateDuration, 0.5f)                          \
  X(engine::Ease, StockPieceInToOrderRotateEase, engine::Ease::Linear)       \
  X(bool, StockPieceInToOrderPlayEffect, false)                              \
  X(bool, StockPieceInToOrderSE, true)                                       \
  X(float, StockPieceInToOrderSizeDuration, 0.5f)                            \
  X(engine::Ease, StockPieceInToOrderSizeEase, engine::Ease::Linear)         \
  /* clearing a full order */                                                \
  X(bool, PickToOrderClearAnimation, true)                                   \
  X(float, PickToOrderClearAnimationWaitDuration, 1.0f)                      \
  X(float, PickToOrderClearMoveWaitDuration, 1.5f)                           \
  X(float, PickToOrderClearAnimationSpeed, 2.5f)                             \
  X(float, PickToOrderClearMoveDuration, 0.3f)                               \
  X(engine::Ease, PickToOrderClearMoveEase, engine::Ease::Linear)            \
  X(bool, StockToOrderClearAnimation, true)                                  \
  X(float, StockToOrderClearAnimationWaitDuration, 1.0f)                     \
  X(float, StockToOrderClearMoveWaitDuration, 1.5f)                          \
  X(float, StockToOrderClearAnimationSpeed, 2.5f)                            \
  X(float, StockToOrderClearMoveDuration, 0.3f)                              \
  X(engine::Ease, StockToOrderClearMoveEase, engine::Ease::Linear)           \
  /* sliding the waiting orders on */                                        \
  X(float, PickToNextOrderMoveWaitDuration, 1.5f)                            \
  X(float, PickToNextOrderMoveDuration, 0.3f)                                \
  X(engine::Ease, PickToNextOrderMoveEase, engine::Ease::Linear)             \
  X(float, StockToNextOrderMoveWaitDuration, 1.5f)                           \
  X(float, StockToNextOrderMoveDuration, 0.3f)                               \
  X(engine::Ease, StockToNextOrderMoveEase, engine::Ease::Linear)            \
  /* calling stocked pieces into the new order */                            \
  X(float, PickToNextOrderPieceWaitDuration, 2.0f)                           \
  X(float, StockToNextOrderPieceWaitDuration, 2.0f)

// Holds plain values and does no timing itself; code that reads a duration or wait must apply the
// rate. Moves from the board and from the stock have separate settings, so a change to a PickPiece
// value leaves its StockPiece counterpart as it was. Their defaults differ in places: the rotation
// wait on settling into an order is 1.0 from the board but 0.0 from the stock. Clearing a full
// order and sliding the next one on are also separate, though both default to a wait of 1.5 and a
// duration of 0.3, so retiming one alone makes them differ.
class MoveData : public engine::Asset {
 public:
// Turns one list entry into one public member: X(float, PickPieceUpPosY, 0.75f) becomes float
// PickPieceUpPosY = 0.75f; with its own semicolon. The preprocessor splits entries at commas, so a
// type such as a two-argument template needs an alias before it can go into the list. Types are
// written with their namespace, as in engine::Ease, so that the list can also be expanded outside
// this one. This helper is undefined straight after use, while the list macro stays defined for
// other expansions.
#define TORVANE_MOVE_DATA_MEMBER(type, name, value) type name = value;
  // Declares the members in list order, which is also the order in which they are initialised. The
  // defaults are member initialisers, so a newly constructed MoveData already has a value in each
  // setting before data is loaded into it. Two entries with the same name fail to compile here. No
  // semicolon follows because each entry brings its own.
  TORVANE_MOVE_DATA_FIELDS(TORVANE_MOVE_DATA_MEMBER)
#undef TORVANE_MOVE_DATA_MEMBER

  // Stage-start hook; nothing to prepare.
  void Init() {}
};

}  // namespace Torvane
