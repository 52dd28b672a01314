// The tuning assets: their defaults, the field names and order that content files carry, and the
// way code reaches them through the Parameter singleton.

#include <gtest/gtest.h>

#include "engine/content/content.h"
#include "engine/core/runtime.h"
#include "game/model/parameter.h"

using namespace engine;
using namespace Torvane;

namespace {

// Checks tuning assets from three sides: reading them from JSON, comparing the motion fields with
// a fixture, and reaching them through the Parameter component. ReadFresh default-constructs an
// asset and then applies the JSON to it, so a field the JSON leaves out still holds its initial
// value. The first test relies on this by passing nothing but the type. The last test builds its
// assets by hand and links them by pointer, so it needs a Runtime but no content files.
template <class T>
std::unique_ptr<T> ReadFresh(const Json& j) {
  auto a = std::make_unique<T>();
  content::ReadAssetFields(*a, j, "inline");
  return a;
}

TEST(TuningDataTest, AssetsWithNoEditsCarryTheDefaults) {
  auto p = ReadFresh<ParameterData>({{"type", "ParameterData"}});
  auto os = ReadFresh<OrderStockData>({{"type", "OrderStockData"}});
  auto au = ReadFresh<AudioData>({{"type", "AudioData"}});
  auto mv = ReadFresh<MoveData>({{"type", "MoveData"}});
  // One row per numeric field. StockCount is cast so that it fits the float columns, and the name
  // is printed when a row fails.
  struct Case {
    const char* what;
    float got, want;
  } cases[] = {
      {"PlateHangGravityScale", p->PlateHangGravityScale, 5},
      {"PlateDefaultDrag", p->PlateDefaultDrag, 0.5f},
      {"PlateHangDragStart", p->PlateHangDragStart, 0.5f},
      {"PlateHangDragEnd", p->PlateHangDragEnd, 15},
      {"PlateHangDragDuration", p->PlateHangDragDuration, 2},
      {"HoleSizeRate", p->HoleSizeRate, 1},
      {"DurationRate", p->DurationRate, 1},
      {"ClearDuration", p->ClearDuration, 20},
      {"FailDuration", p->FailDuration, 20},
      {"OrderLeftDistance", os->OrderLeftDistance, 5},
      {"OrderRightDistance", os->OrderRightDistance, 10},
      {"OrderPieceDistance", os->OrderPieceDistance, 0.1f},
      {"OrderPieceSize", os->OrderPieceSize, 1},
      {"StockCount", static_cast<float>(os->StockCount), 5},
      {"StockSize", os->StockSize, 1},
      {"StockDistanc", os->StockDistanc, 1.3f},
      {"StockPieceDistance", os->StockPieceDistance, 0.1f},
      {"StockPieceSize", os->StockPieceSize, 1},
      {"BgmVolume", au->BgmVolume, 1},
      {"SEVolume", au->SEVolume, 1},
      {"PickPieceUpPosY", mv->PickPieceUpPosY, 0.75f},
  };
  // EXPECT does not stop the loop, so one run reports every default that has drifted.
  for (const auto& c : cases) EXPECT_FLOAT_EQ(c.got, c.want) << c.what;
  EXPECT_EQ(p->PlateHangDragEase, Ease::Linear);
  EXPECT_TRUE(p->IsScrewHole);
  EXPECT_FALSE(p->IsBGScrewHole);
  EXPECT_FALSE(p->HolePrefab);
  EXPECT_TRUE(os->Orders.empty());
  EXPECT_TRUE(au->BgmName.empty());
  EXPECT_TRUE(au->OrderIntoSEName.empty());

  OrderData d;
  EXPECT_FLOAT_EQ(d.PieceSize, 1);
}

// The fixture lists the motion fields as the asset format declares them, written independently of
// the code: every name must be known, in the same order, with the same default.
TEST(TuningDataTest, MotionFieldsMatchTheAssetFormatInNameOrderAndDefault) {
  // Each fixture row holds the field name, its type and its default, read below as row[0], row[1]
  // and row[2].
  const Json format =
      content::ReadJsonFile(TORVANE_SOURCE_DIR "/tests/fixtures/motion/move_data_fields.json");
  const TypeInfo* info = TypeRegistry::Get().Find("MoveData");
  ASSERT_NE(info, nullptr);
  auto fields = info->Fields();
  // This has to be fatal: the loop uses one index for both lists, and a shorter fixture would be
  // read past its end.
  ASSERT_EQ(fields.size(), format["fields"].size());
  MoveData fresh;
  WriteContext wc;
  for (size_t i = 0; i < fields.size(); ++i) {
    const Json& row = format["fields"][i];
    EXPECT_EQ(fields[i]->name, row[0].get<std::string>()) << "field " << i;
    // Writing a field of an untouched MoveData yields its default as JSON, the same form the
    // fixture uses.
    const Json written = fields[i]->write(&fresh, wc);
    // Floats are compared as float: 0.3 parsed from JSON as a double is not equal to 0.3f widened
    // to double, so plain JSON equality would reject a correct default.
    if (row[1] == "float")
      EXPECT_FLOAT_EQ(written.get<float>(), row[2].get<float>()) << row[0];
    else
      EXPECT_EQ(written, row[2]) << row[0];
  }
}

TEST(TuningDataTest, AssetValuesOverrideDefaultsAndUnknownFieldsAreErrors) {
  auto mv = ReadFresh<MoveData>({{"type", "MoveData"},
                                 {"PickPieceUpEase", "OutBack"},
                                 {"StockPieceUpSE", true},
                                 {"PickToNextOrderPieceWaitDuration", 0.5}});
  EXPECT_EQ(mv->PickPieceUpEase, Ease::OutBack);
  EXPECT_TRUE(mv->StockPieceUpSE);
  EXPECT_FLOAT_EQ(mv->PickToNextOrderPieceWaitDuration, 0.5f);
  EXPECT_FLOAT_EQ(mv->PickToNextOrderMoveDuration, 0.3f) << "untouched fields keep their default";

  MoveData m;
  // A field name the type does not have and an enum name that does not exist both raise
  // ContentError, so a typing error in a content file cannot pass as a default.
  EXPECT_THROW(
      content::ReadAssetFields(m, {{"type", "MoveData"}, {"PickPieceUpPosX", 1}}, "inline"),
      ContentError);
  EXPECT_THROW(
      content::ReadAssetFields(m, {{"type", "MoveData"}, {"PickPieceUpEase", "Wobbly"}}, "inline"),
      ContentError);
}

TEST(TuningDataTest, ParameterReachesSubAssetsAndAMissingOneStopsTheReader) {
  Runtime rt;
  ParameterData data;
  MoveData move;
  // Only the move asset is linked. The audio and order links stay unset for the
  // MissingReferenceError checks further down.
  data._moveData = &move;
  data.DurationRate = 2;
  SceneObject& holder = CreateObject("Parameter");
  auto& param = holder.AddComponent<Parameter>();
  param._data = &data;

  ASSERT_EQ(Parameter::I(), &param);
  EXPECT_EQ(&Parameter::I()->Data().MoveData(), &move);
  // The change is made after linking, and Scaled multiplies by DurationRate: 0.4 * 2 = 0.8. A copy
  // taken when the asset was linked would miss it.
  move.PickPieceUpDuration = 0.4f;
  EXPECT_FLOAT_EQ(
      Parameter::I()->Data().Scaled(Parameter::I()->Data().MoveData().PickPieceUpDuration), 0.8f)
      << "a value changed at run time is read at its next use";
  EXPECT_THROW(Parameter::I()->Data().AudioData(), MissingReferenceError);
  EXPECT_THROW(Parameter::I()->Data().OrderStockData(), MissingReferenceError);
  // With the root asset gone, Data() itself throws, before any sub-asset is asked for.
  param._data = nullptr;
  EXPECT_THROW(Parameter::I()->Data(), MissingReferenceError);
}

}  // namespace
