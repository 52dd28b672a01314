/*
 * Starts a stage's audio from the tuning asset and registers the tuning types field by field under
 * text names. Init reads the three sub-assets in turn: audio first, then orders, then moves. The
 * registration blocks pair each name with a member, and the one for OrderStockData also limits how
 * many orders and stock slots are accepted.
 */
#include "game/model/parameter.h"

#include "engine/core/field_codec.h"
#include "game/framework/orv_audio_manager.h"

namespace Torvane {

// An unset audio reference throws before anything has started, whereas an unset order or move
// reference throws only after the music request has been made.
void ParameterData::Init() {
  // The type has to be qualified because inside the class the plain name means the accessor.
  Torvane::AudioData& audio = AudioData();
  audio.Init();
  OrvAudioManager& manager = OrvAudioManager::Required();
  // Both volumes are set before PlayBGM, so the music does not start at an earlier level.
  manager.SetBgmVolume(audio.BgmVolume);
  manager.SetSEVolume(audio.SEVolume);
  (void)manager.PlayBGM(audio.BgmName, true, AssetLoadType::Builtin);
  OrderStockData().Init();
  MoveData().Init();
}

}  // namespace Torvane

using namespace Torvane;

TORVANE_TYPE(AudioData, "AudioData") {
  t.Field("BgmVolume", &AudioData::BgmVolume);
  t.Field("BgmName", &AudioData::BgmName);
  t.Field("SEVolume", &AudioData::SEVolume);
  t.Field("PiecePickSEName", &AudioData::PiecePickSEName);
  t.Field("StockPickSEName", &AudioData::StockPickSEName);
  t.Field("StockIntoSEName", &AudioData::StockIntoSEName);
  t.Field("OrderIntoSEName", &AudioData::OrderIntoSEName);
}

// OrderData is registered in order_view.cpp: its box template names OrderView.
TORVANE_TYPE(OrderStockData, "OrderStockData") {
  t.Field("Orders", &OrderStockData::Orders).AtMost(1000);  // a row far longer than any stage
  t.Field("OrderLeftDistance", &OrderStockData::OrderLeftDistance);
  t.Field("OrderRightDistance", &OrderStockData::OrderRightDistance);
  t.Field("OrderPieceDistance", &OrderStockData::OrderPieceDistance);
  t.Field("OrderPieceSize", &OrderStockData::OrderPieceSize);
  t.Field("StockCount", &OrderStockData::StockCount);
  t.Field("StockSize", &OrderStockData::StockSize);
  t.Field("StockDistanc", &OrderStockData::StockDistanc);
  t.Field("StockPieceDistance", &OrderStockData::StockPieceDistance);
  t.Field("StockPieceSize", &OrderStockData::StockPieceSize);
  t.Check([](const OrderStockData& d, engine::ReadContext& ctx) {
    // A bound that keeps the stock buildable; whether a stage can be finished with it is the
    // stage's check.
    constexpr int kMaxStockCount = 100;
    // Only the upper end is tested: 100 passes and 101 fails. Zero or a negative count gets
    // through, and StockModel turns it into a stock of no slots.
    if (d.StockCount > kMaxStockCount) {
      engine::ReadContext::Scope s(ctx, "StockCount");
      ctx.Fail("a stock has at most " + std::to_string(kMaxStockCount) + " slots, not " +
               std::to_string(d.StockCount));
    }
  });
}

TORVANE_TYPE(MoveData, "MoveData") {
// One token of the list gives both the string and the member pointer, so the two cannot drift
// apart. An entry (float, X, 1) would become t.Field("X", &MoveData::X); the type and the value
// are not used here.
#define TORVANE_MOVE_DATA_FIELD(type, name, value) t.Field(#name, &MoveData::name);
  TORVANE_MOVE_DATA_FIELDS(TORVANE_MOVE_DATA_FIELD)
#undef TORVANE_MOVE_DATA_FIELD
}

TORVANE_TYPE(ParameterData, "ParameterData") {
  // The accessors dereference these three references, and Init needs all of them set.
  t.Field("_audioData", &ParameterData::_audioData);
  t.Field("_orderStockData", &ParameterData::_orderStockData);
  t.Field("_moveData", &ParameterData::_moveData);
  t.Field("PlateHangGravityScale", &ParameterData::PlateHangGravityScale);
  t.Field("PlateDefaultDrag", &ParameterData::PlateDefaultDrag);
  t.Field("PlateHangDragStart", &ParameterData::PlateHangDragStart);
  t.Field("PlateHangDragEnd", &ParameterData::PlateHangDragEnd);
  t.Field("PlateHangDragDuration", &ParameterData::PlateHangDragDuration);
  t.Field("PlateHangDragEase", &ParameterData::PlateHangDragEase);
  t.Field("HolePrefab", &ParameterData::HolePrefab);
  t.Field("IsScrewHole", &ParameterData::IsScrewHole);
  t.Field("IsBGScrewHole", &ParameterData::IsBGScrewHole);
  t.Field("HoleSizeRate", &ParameterData::HoleSizeRate);
  t.Field("DurationRate", &ParameterData::DurationRate);
  t.Field("ClearDuration", &ParameterData::ClearDuration);
  t.Field("FailDuration", &ParameterData::FailDuration);
}

TORVANE_TYPE(Parameter, "Parameter") {
  // The inherited fields are registered first, followed by the asset reference that Data()
  // dereferences.
  Parameter::RegisterFields(t);
  t.Field("_data", &Parameter::_data);
}
