// The analytics and attribution stand-ins: events as JSON lines flushed per event, a torn last
// line skipped on read, remote values from the data folder after the latency, and attribution
// instances per key.

#include "tests/engine/sdk/data_folder.h"

using namespace engine;
using namespace engine::sdk;

namespace {

// The tests work in a fresh data folder, build a Runtime and drive the objects behind
// Analytics::current() and Attribution::current(). Results are read back from the files on disk,
// from the accessors and from a LogCapture. Events reach their file without a frame being stepped,
// while remote values become visible only as Run advances the frame loop past the latency.
class AnalyticsTest : public torvane_test::DataFolderTest {};

TEST_F(AnalyticsTest, EventsAreAppendedAsJsonLinesAndATornLastLineIsSkipped) {
  Runtime rt;
  auto& a = Analytics::current();
  a.NewDesignEvent("before");  // not initialised: not sent
  a.Initialize();
  a.NewDesignEvent("GameOver:0007");
  a.NewDesignEvent("Level", 12);
  // No frame has been stepped since the events were sent, so both lines must already be on disk;
  // the event sent before Initialize would show up as a third newline.
  const std::string text = ReadFile("analytics/events.jsonl");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << "on disk at once: " << text;
  EXPECT_NE(text.find(R"("name":"GameOver:0007")"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("value":null)"), std::string::npos) << text;
  // The added fragment has neither a closing brace nor a newline, as a write cut short would leave
  // it.
  WriteFile("analytics/events.jsonl", text + R"({"t": 5, "name": "torn)");
  const auto events = ReadAnalyticsEvents(Analytics::EventsFile());
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "GameOver:0007");
  EXPECT_FALSE(events[0].value.has_value());
  EXPECT_EQ(events[1].name, "Level");
  EXPECT_FLOAT_EQ(events[1].value.value_or(0), 12);
  EXPECT_GT(events[0].t, 1.7e9) << "seconds since the epoch";
  // A file that does not exist reads as no events, not as a failure.
  EXPECT_TRUE(ReadAnalyticsEvents((dir_ / "none.jsonl").string()).empty());
  // The next run appends after the torn line, not onto it.
  a.NewDesignEvent("After");
  // The fragment now sits in the middle of the file and is still skipped. Had the new event been
  // glued onto it, both would be lost and the count would stay at 2.
  const auto after = ReadAnalyticsEvents(Analytics::EventsFile());
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[2].name, "After");
}

TEST_F(AnalyticsTest, RemoteValuesArriveFromTheDataFolderAfterTheLatency) {
  WriteFile("remote-config.json", R"({"difficulty": "hard", "lives": 3})");
  Runtime rt;
  auto& a = Analytics::current();
  a.set_remoteSeconds(1);
  int updates = 0;
  a.OnRemoteConfigsUpdated.AddListener([&] { ++updates; });
  a.Initialize();
  // 90 steps of 0.01 s stop short of the 1 s latency; the 20 steps further down bring the total to
  // 1.1 s.
  Run(rt, 0.9f);
  EXPECT_FALSE(a.IsRemoteConfigsReady());
  EXPECT_EQ(a.GetRemoteConfigsValueAsString("difficulty", "easy"), "easy");
  Run(rt, 0.2f);
  EXPECT_TRUE(a.IsRemoteConfigsReady());
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(a.GetRemoteConfigsValueAsString("difficulty", "easy"), "hard");
  // A JSON number is handed out as its text.
  EXPECT_EQ(a.GetRemoteConfigsValueAsString("lives", "1"), "3");
  EXPECT_EQ(a.GetRemoteConfigsValueAsString("absent", "x"), "x");
}

TEST_F(AnalyticsTest, AMalformedRemoteConfigIsOneWarningAndNeverReady) {
  // The first text is cut off; the second is valid JSON, but an array where an object is needed.
  for (const char* text : {"{\"a\": ", "[1]"}) {
    WriteFile("remote-config.json", text);
    LogCapture log;
    Runtime rt;
    auto& a = Analytics::current();
    a.set_remoteSeconds(0);
    a.Initialize();
    Run(rt, 0.1f);
    EXPECT_FALSE(a.IsRemoteConfigsReady()) << text;
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_NE(log.entries()[0].message.find("remote-config.json"), std::string::npos);
  }
}

TEST_F(AnalyticsTest, AttributionHasOneInstancePerKeyAndCountsConnects) {
  LogCapture log;
  Runtime rt;
  auto& at = Attribution::current();
  const std::string key = torvane_test::AttributionKey();
  at.SharedInstance(key).Connect();
  at.SharedInstance(key).Connect();
  EXPECT_EQ(&at.SharedInstance(key), &at.SharedInstance(key));
  EXPECT_EQ(at.connects(), 2);
  EXPECT_TRUE(log.entries().empty());
  at.SharedInstance("lowercase-is-wrong").Connect();
  at.SharedInstance("lowercase-is-wrong").Connect();
  // The empty key adds no entry and the repeated wrong key only one, so three calls leave a single
  // warning.
  at.SharedInstance("").Connect();
  EXPECT_EQ(at.connects(), 2) << "wrong-form and missing keys connect nothing";
  ASSERT_EQ(log.entries().size(), 1u) << "one warning, for the wrong form only";
  EXPECT_NE(log.entries()[0].message.find("attribution_api_key"), std::string::npos);
  EXPECT_FALSE(log.Contains("lowercase-is-wrong"));
}

}  // namespace
