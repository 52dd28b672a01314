// The process-wide message bus: synchronous delivery by message type.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/rx/rx.h"

using namespace engine::rx;

// Subscribes lambdas to the shared default bus and checks what they recorded as soon as Publish
// returns. Both tests use the same bus and their handlers capture locals by reference, so each
// test disposes its subscriptions before it ends.
TEST(MessageBrokerTest, PublishDeliversBeforeItReturnsToReceiversOfThatTypeOnly) {
  auto& bus = MessageBroker::Default();
  std::vector<std::string> texts;
  int numbers = 0;
  Disposable a = bus.Receive<std::string>()
                     .Where([](const std::string& m) { return m == "GameOver"; })
                     .Subscribe([&](const std::string& m) { texts.push_back(m); });
  Disposable b = bus.Receive<int>().Subscribe([&](int v) { numbers += v; });
  bus.Publish("Clear");
  // A string_view reaches the std::string receivers just as a literal does, and this one also
  // passes the Where filter that dropped "Clear".
  bus.Publish(std::string_view("GameOver"));
  EXPECT_EQ(texts, std::vector<std::string>{"GameOver"});
  bus.Publish(5);
  EXPECT_EQ(numbers, 5);
  EXPECT_EQ(texts.size(), 1u);
  a.Dispose();
  b.Dispose();
  bus.Publish("GameOver");
  EXPECT_EQ(texts.size(), 1u);
}

TEST(MessageBrokerTest, PublishingFromAReceiverNestsSynchronously) {
  auto& bus = MessageBroker::Default();
  std::vector<std::string> log;
  Disposable a = bus.Receive<std::string>().Subscribe([&](const std::string& m) {
    log.push_back("a:" + m);
    // The inner Publish reaches both receivers before the outer one moves on, so b hears "second"
    // ahead of "first".
    if (m == "first") bus.Publish("second");
  });
  Disposable b =
      bus.Receive<std::string>().Subscribe([&](const std::string& m) { log.push_back("b:" + m); });
  bus.Publish("first");
  EXPECT_EQ(log, (std::vector<std::string>{"a:first", "a:second", "b:second", "b:first"}));
  a.Dispose();
  b.Dispose();
}
