// Sequences: absolute insertion times, insertion order within one update, and quiet ends.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/tween/sequence.h"

using namespace engine;

namespace {
// Sequences are built on a Runtime and stepped with chosen frame lengths, then judged by the order
// in which callbacks write to a log and by where values and transforms end up. Entries sit at
// absolute times, and those falling due in the same step run in insertion order, so a later one
// can rely on what an earlier callback did. The tests also cover how a sequence ends: by
// completing, by Kill(true), or through the destruction of a target.
void Near(Vector3 a, Vector3 b, const std::string& what) {
  EXPECT_TRUE(math::Approximately(a, b, 1e-4f)) << what << ": " << a.x << "," << a.y << "," << a.z
                                                << " vs " << b.x << "," << b.y << "," << b.z;
}
}  // namespace

// A piece lifts in world space for T seconds; on completion it is re-parented to a slot, and the
// tween inserted after it at T moves it in the slot's space. That tween must read its start
// position after the re-parenting, whatever the frame steps are.
TEST(SequenceTest, CompletionAtTRunsBeforeALaterTweenStartingAtTReadsItsStart) {
  const float T = 0.3f, D = 0.4f;
  // 0.05 and 0.1 approach T in several steps, 0.3 lands on it in one, and 1.0 passes the whole 0.7
  // s in a single update.
  for (float step : {0.05f, 0.1f, 0.3f, 1.0f}) {
    Runtime rt;
    SceneObject& board = CreateObject("board");
    board.transform().set_position({-5, 0, 0});
    SceneObject& slot = CreateObject("slot");
    slot.transform().set_position({4, 6, 0});
    SceneObject& piece = CreateObject("piece", &board.transform());
    Transform& p = piece.transform();
    p.set_localPosition({1, 0, 0});  // world (-4, 0, 0)

    std::vector<std::string> log;
    Vector3 start_read{};
    Sequence seq = tween::NewSequence();
    seq.Insert(0, tween::Move(p, {-4, 2, 0}, T).SetEase(Ease::Linear).OnComplete([&] {
      // The world position is kept, so the piece at (-4, 2, 0) gets the local position (-8, -4, 0)
      // under the slot at (4, 6, 0).
      p.SetParent(&slot.transform(), true);
      log.push_back("reparent");
    }));
    seq.Insert(T, tween::LocalMove(p, {0, 1, 0}, D).SetEase(Ease::Linear).OnStart([&] {
      // A start captured when the tween was inserted would be (1, 0, 0), which is in the board's
      // space.
      start_read = p.localPosition();
      log.push_back("fly");
    }));
    seq.OnComplete([&] { log.push_back("done"); });

    bool checked_mid = false;
    // The bound keeps a sequence that never ends from hanging the test; at 0.05 s a step, 0.7 s
    // takes about 14 steps.
    for (int i = 0; i < 40 && seq.IsActive(); ++i) {
      rt.Step(step);
      const float now = step * static_cast<float>(i + 1);
      // The margin of 0.01 stays clear of both ends, where rounding decides which tween is active.
      // With 0.3 s steps the check falls at 0.6 s, where k = 0.75; with 1.0 no frame lies inside
      // and it is skipped.
      if (!checked_mid && now > T + 0.01f && now < T + D - 0.01f) {
        checked_mid = true;
        const float k = (now - T) / D;
        Near(p.localPosition(), Vector3{-8, -4, 0} + (Vector3{0, 1, 0} - Vector3{-8, -4, 0}) * k,
             "mid flight");
      }
    }
    EXPECT_EQ(log, (std::vector<std::string>{"reparent", "fly", "done"})) << "step " << step;
    Near(start_read, {-8, -4, 0}, "start in the slot's space");
    EXPECT_EQ(p.parent(), &slot.transform());
    Near(p.position(), {4, 7, 0}, "end");
  }
}

TEST(SequenceTest, OneLargeStepRunsEveryEntryInInsertionOrder) {
  Runtime rt;
  std::vector<std::string> log;
  float a = 0, b = 0;
  Sequence seq = tween::NewSequence();
  // The getter and setter hold references to a and b, which must outlive the tweens. The name is
  // copied into the callbacks because the parameter is gone once the lambda returns.
  auto tw = [&](float& v, float end, float d, std::string name) {
    return tween::To([&v] { return v; }, [&v](float x) { v = x; }, end, d)
        .OnStart([&log, name] { log.push_back(name + " start"); })
        .OnComplete([&log, name] { log.push_back(name + " end"); });
  };
  seq.Insert(0, tw(a, 1, 0.5f, "a"));
  // Logging a shows that the first tween had applied its end value of 1 before this callback, due
  // at the same time, ran.
  seq.InsertCallback(0.5f, [&] { log.push_back("cb " + std::to_string(a)); });
  seq.Insert(0.5f, tw(b, 2, 0.5f, "b"));
  seq.AppendInterval(0.25f);
  seq.OnComplete([&] { log.push_back("done"); });
  // The last tween ends at 0.5 + 0.5 = 1.0 s, and the appended interval adds 0.25 s after it.
  EXPECT_FLOAT_EQ(seq.Duration(), 1.25f);
  rt.Step(0.1f);
  rt.Step(5);
  EXPECT_EQ(log, (std::vector<std::string>{"a start", "a end", "cb 1.000000", "b start", "b end",
                                           "done"}));
  EXPECT_FLOAT_EQ(b, 2);
  rt.Step(0.1f);
  EXPECT_EQ(log.size(), 6u);
}

TEST(SequenceTest, CompletesAtItsLastEntryAndKillCompleteAppliesEveryEndValue) {
  Runtime rt;
  SceneObject& o = CreateObject("o");
  int done = 0;
  Sequence seq = tween::NewSequence();
  seq.Insert(0, tween::LocalMove(o.transform(), {1, 0, 0}, 0.2f));
  seq.Insert(0.1f, tween::Scale(o.transform(), 2.0f, 0.2f));
  seq.OnComplete([&] { ++done; });
  rt.Step(0.1f);
  rt.Step(0.1f);
  // At 0.2 s the move is over, but the scale entry runs from 0.1 to 0.3 s and holds the sequence
  // open.
  EXPECT_EQ(done, 0);
  rt.Step(0.1f);  // 0.3 s: the scale tween ends
  EXPECT_EQ(done, 1);

  Sequence other = tween::NewSequence();
  other.Insert(0, tween::LocalMove(o.transform(), {3, 0, 0}, 1));
  other.Insert(2, tween::Scale(o.transform(), 5.0f, 1));
  other.OnComplete([&] { ++done; });
  rt.Step(0.1f);
  // At 0.1 s the move is under way and the scale, due at 2 s, has not begun. Both end values are
  // applied all the same, and OnComplete takes done from 1 to 2.
  other.Kill(true);
  Near(o.transform().localPosition(), {3, 0, 0}, "move end");
  Near(o.transform().localScale(), {5, 5, 5}, "scale end");
  EXPECT_EQ(done, 2);
}

TEST(SequenceTest, DestroyedTargetOfANestedTweenKillsTheSequenceQuietly) {
  Runtime rt;
  SceneObject& piece = CreateObject("piece");
  int done = 0, later = 0;
  Sequence seq = tween::NewSequence();
  seq.Insert(0, tween::Move(piece.transform(), {1, 0, 0}, 1));
  seq.InsertCallback(0.5f, [&] { ++later; });
  seq.OnComplete([&] { ++done; });
  rt.Step(0.1f);
  Destroy(piece);
  // These steps bring the time to 2.1 s, past the callback at 0.5 s and the end at 1 s, so counts
  // of 0 mean the sequence was killed and not just unfinished.
  for (int i = 0; i < 20; ++i) rt.Step(0.1f);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(later, 0);
  EXPECT_FALSE(seq.IsActive());
}

TEST(SequenceTest, TweenThatAlreadyStartedIsNotTakenIntoASequence) {
  Runtime rt;
  LogCapture capture;
  float v = 0;
  Tween running = tween::To([&] { return v; }, [&](float x) { v = x; }, 1, 1).SetEase(Ease::Linear);
  rt.Step(0.5f);
  Sequence seq = tween::NewSequence();
  // The tween has already been updated by the step above, so both inserts are refused and the
  // duration stays 0.
  seq.Insert(0, running);
  seq.Insert(0, running);
  EXPECT_TRUE(capture.Contains("cannot be inserted"));
  EXPECT_FLOAT_EQ(seq.Duration(), 0);
  // 0.5 s and 0.25 s of a 1 s linear tween give 0.75; if the sequence drove it as well, v would be
  // further along.
  rt.Step(0.25f);
  EXPECT_FLOAT_EQ(v, 0.75f);  // still run by the manager, once per frame
}
