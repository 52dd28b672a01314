// The keyed parameter table, loaded from a data asset.

#include <gtest/gtest.h>

#include "engine/content/content.h"
#include "game/framework/param_master_data.h"

namespace {

// Reads the parameter table from inline JSON through the asset reader, then checks its lookups and
// the error for a malformed row. The same rows are queried as float, int and bool to show how each
// getter converts a value.
TEST(ParamMasterDataTest, FirstMatchExactKeyTruncationAndDefaults) {
  engine::Runtime rt;
  ParamMasterData table;
  engine::content::ReadAssetFields(table, engine::Json::parse(R"({"_params": [
      {"Key": "speed", "Value": 2.9, "Desc": "first wins"},
      {"Key": "speed", "Value": 5},
      {"Key": "half", "Value": -0.5},
      {"Key": "huge", "Value": 1e20}]})"),
                                   "inline");
  EXPECT_FLOAT_EQ(table.GetFloat("speed"), 2.9f);
  // Conversion cuts toward zero: 2.9 gives 2, not 3.
  EXPECT_EQ(table.GetInt("speed"), 2);
  EXPECT_TRUE(table.GetBool("speed"));
  EXPECT_EQ(table.GetInt("half"), 0);
  // The test is made on the value itself: -0.5 is not zero and so is true, although GetInt gives 0
  // for it.
  EXPECT_TRUE(table.GetBool("half"));
  EXPECT_FLOAT_EQ(table.GetFloat("Speed"), 0) << "keys are case-sensitive";
  EXPECT_EQ(table.GetInt("missing"), 0);
  EXPECT_FALSE(table.GetBool("missing"));
  // A plain cast of 1e20 to int is undefined in C++, so the getter has to clamp to the largest
  // int.
  EXPECT_EQ(table.GetInt("huge"), std::numeric_limits<int>::max());
}

TEST(ParamMasterDataTest, ABadRowIsAContentErrorNamingTheField) {
  engine::Runtime rt;
  ParamMasterData table;
  try {
    engine::content::ReadAssetFields(table, engine::Json::parse(R"({"_params": [{"Key": 1}]})"),
                                     "Data/Params.json");
    FAIL();
  } catch (const engine::ContentError& e) {
    EXPECT_STREQ(e.what(), "Data/Params.json: /_params/0/Key: expected a string, found a number");
  }
}

}  // namespace
