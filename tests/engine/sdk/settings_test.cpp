// Settings: the environment over settings.json, wrong forms warned about by name only, and the
// forms of the keys.

#include <cstdlib>

#include "engine/core/log.h"
#include "tests/engine/sdk/data_folder.h"

using namespace engine;
using namespace engine::sdk;

namespace {

// The tests put a settings.json in the data folder, in one case also set an environment variable,
// and then build the Runtime whose Settings::current() they query. The typed getters return the
// caller's fallback when a value is absent or has the wrong form. LogCapture shows that a warning
// names the setting or the file but repeats none of its content.
class SettingsTest : public torvane_test::DataFolderTest {
 protected:
  // The environment belongs to the process and outlives the test, so the variable is removed here,
  // even after an assertion has ended the test body early. Left set, it would override the file in
  // later tests.
  void TearDown() override {
    ::unsetenv("TORVANE_AD_FILL_RATE");
    DataFolderTest::TearDown();
  }
};

TEST_F(SettingsTest, TheEnvironmentWinsOverTheFileAndNumbersReadAsText) {
  WriteFile("settings.json", R"({"ad_fill_rate": 0.25, "ad_banner_id": "banner-1",
                                 "ad_watch_to_end": false})");
  ::setenv("TORVANE_AD_FILL_RATE", "0.75", 1);
  Runtime rt;
  const Settings& s = Settings::current();
  EXPECT_FLOAT_EQ(s.GetFloat(setting::kFillRate, 1), 0.75f);
  EXPECT_EQ(s.GetString(setting::kBannerId), "banner-1");
  // The fallback is true, so false can only have come from the file.
  EXPECT_FALSE(s.GetBool(setting::kWatchToEnd, true));
  EXPECT_EQ(s.Find(setting::kVideoId), std::nullopt);
  EXPECT_FLOAT_EQ(s.GetFloat(setting::kLoadSeconds, 0.5f), 0.5f) << "absent: the fallback";
  EXPECT_EQ(Settings::EnvName(setting::kAdSdkKey), "TORVANE_AD_SDK_KEY");
}

TEST_F(SettingsTest, AValueOfTheWrongFormIsOneWarningNamingTheSettingNotItsValue) {
  WriteFile("settings.json", R"({"ad_fill_rate": "secretish", "ad_watch_to_end": "maybe"})");
  LogCapture log;
  Runtime rt;
  const Settings& s = Settings::current();
  EXPECT_FLOAT_EQ(s.GetFloat(setting::kFillRate, 1), 1);
  // Reading the same bad value again must not warn again: three reads fail in this test, but the
  // log holds 2 entries, one per setting.
  EXPECT_FLOAT_EQ(s.GetFloat(setting::kFillRate, 1), 1);
  EXPECT_TRUE(s.GetBool(setting::kWatchToEnd, true));
  ASSERT_EQ(log.entries().size(), 2u);
  EXPECT_NE(log.entries()[0].message.find("ad_fill_rate"), std::string::npos);
  EXPECT_NE(log.entries()[0].message.find("TORVANE_AD_FILL_RATE"), std::string::npos);
  EXPECT_FALSE(log.Contains("secretish"));
  EXPECT_FALSE(log.Contains("maybe"));
}

TEST_F(SettingsTest, AnUnreadableFileIsOneWarningThatQuotesNothingOfIt) {
  // The texts are, in order, cut off inside a string, an array instead of an object, and an object
  // with a number beyond the range of a double.
  for (const char* text :
       {R"({"ad_sdk_key": "abcdefSECRET)", "[1, 2]", R"({"ad_sdk_key": "SECRET", "x": 1e400})"}) {
    WriteFile("settings.json", text);
    LogCapture log;
    Runtime rt;
    // In the third text the key's own entry is well formed, yet nothing is taken from a file that
    // is rejected.
    EXPECT_EQ(Settings::current().Find(setting::kAdSdkKey), std::nullopt);
    ASSERT_EQ(log.entries().size(), 1u) << text;
    EXPECT_NE(log.entries()[0].message.find("settings.json"), std::string::npos);
    EXPECT_FALSE(log.Contains("SECRET"));
  }
}

TEST(KeyFormTest, KeysOfEachForm) {
  struct Case {
    std::string key;
    bool attribution, ad;
  };
  // The accepted keys have 32 upper-case letters or digits for attribution (28 + 4) and 86
  // URL-safe Base64 characters for ads (84 + 2). The refused ones are one character short or
  // contain characters outside the set.
  const Case cases[] = {
      {std::string(32, 'A'), true, false},
      {std::string(28, 'Z') + "0189", true, false},
      {std::string(31, 'A'), false, false},
      {std::string(32, 'a'), false, false},  // lower case is not an attribution key
      {std::string(31, 'A') + "-", false, false},
      {std::string(86, 'a'), false, true},
      {std::string(84, 'Q') + "-_", false, true},
      {std::string(85, 'a'), false, false},
      {std::string(85, 'a') + "+", false, false},  // standard Base64 is not URL-safe
      {std::string(85, 'a') + "=", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsAttributionKeyForm(c.key), c.attribution) << c.key;
    EXPECT_EQ(IsAdSdkKeyForm(c.key), c.ad) << c.key;
  }
}

}  // namespace
