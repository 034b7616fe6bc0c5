/*
 * Tests the engine's run control against a fake platform whose clock advances with the engine's
 * sleeps and, when tickPerDispatch is set, with each dispatch try. They cover Delay and how it
 * behaves when message handlers stop the run, nest a pause or throw, the stop flag, bounded
 * message pumping, and a time-out that sets g.TimedOut through a platform timer the engine must
 * treat as its own.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/engine/fakes.h"

namespace nb::test {
namespace {

class RunControl : public testing::Test {
 protected:
  GameState g;
  FakePlatform platform;
  // No window is given; only run control is exercised.
  TestEngine engine{g, platform, nullptr};
};

TEST_F(RunControl, DelayZeroDoesNotWait) {
  engine.Delay(0);
  EXPECT_EQ(platform.now, 0u);
  EXPECT_EQ(platform.dispatchTries, 0);
}

// An idle 40 ms pause moves the clock from 500 to 540, all of it slept, and leaves no pause
// active.
TEST_F(RunControl, DelaySleepsInMillisecondStepsWhenIdle) {
  platform.now = 500;
  engine.Delay(40);
  EXPECT_EQ(platform.now, 540u);
  EXPECT_EQ(platform.slept, 40u);
  EXPECT_FALSE(engine.DelayActive());
}

// A pause that starts just before the tick count wraps lasts as long as any other: it is not
// skipped (deadline below the start) and not stretched to the wrap.
TEST_F(RunControl, DelaySurvivesTickWrap) {
  // These starts lie 16, 1 and 100 ticks below the wrap; with the last one, start + 100 wraps to
  // exactly 0.
  for (uint32_t start : {0xFFFFFFF0u, 0xFFFFFFFFu, 0xFFFFFF9Cu}) {
    platform.now = start;
    platform.slept = 0;
    engine.Delay(100);
    EXPECT_EQ(platform.slept, 100u) << start;
    EXPECT_EQ(platform.now, start + 100u) << start;
  }
}

// Handling three messages does not shorten the pause: all 5 ms are still slept.
TEST_F(RunControl, DelayDispatchesWaitingMessagesInsteadOfSleeping) {
  int handled = 0;
  for (int i = 0; i < 3; ++i) platform.Post([&] { ++handled; });
  engine.Delay(5);
  EXPECT_EQ(handled, 3);
  EXPECT_EQ(platform.slept, 5u);
}

// The clock stays at 1000: none of the 10000 ms is waited once the handler stops the run.
TEST_F(RunControl, StopRequestedByHandlerEndsDelayAtOnce) {
  platform.now = 1000;
  platform.Post([&] { engine.RequestStop(); });
  engine.Delay(10000);
  EXPECT_TRUE(engine.IsStopped());
  EXPECT_EQ(platform.now, 1000u);
  EXPECT_FALSE(engine.DelayActive());
}

// The inner Delay takes no time and leaves the outer pause active; the outer one alone moves the
// clock to 100.
TEST_F(RunControl, NestedDelayReturnsAtOnceAndOuterGoesOn) {
  uint32_t nestedStart = 0, nestedEnd = 0;
  bool activeAfterNested = false;
  platform.Post([&] {
    nestedStart = platform.now;
    engine.Delay(500);
    nestedEnd = platform.now;
    activeAfterNested = engine.DelayActive();
  });
  engine.Delay(100);
  EXPECT_EQ(nestedStart, nestedEnd);
  EXPECT_TRUE(activeAfterNested);
  EXPECT_EQ(platform.now, 100u);
}

// The exception leaves Delay with no pause marked active, so the later Delay is not treated as
// nested and sleeps its 10 ms.
TEST_F(RunControl, DelayEndsCleanlyWhenHandlerThrows) {
  platform.Post([] { throw std::runtime_error("handler failed"); });
  EXPECT_THROW(engine.Delay(100), std::runtime_error);
  EXPECT_FALSE(engine.DelayActive());
  engine.Delay(10);  // a later pause waits again
  EXPECT_EQ(platform.slept, 10u);
}

TEST_F(RunControl, StopFlag) {
  EXPECT_FALSE(engine.IsStopped());
  engine.RequestStop();
  EXPECT_TRUE(engine.IsStopped());
  engine.ClearStop();
  EXPECT_FALSE(engine.IsStopped());
}

// Counts of 0 or less make no try; the 10-try call counts all ten tries though only two messages
// remain, giving 3 + 10 = 13.
TEST_F(RunControl, PumpMessagesDispatchesAtMostNAndNeverWaits) {
  int handled = 0;
  for (int i = 0; i < 5; ++i) platform.Post([&] { ++handled; });
  engine.PumpMessages(0);
  engine.PumpMessages(-4);
  EXPECT_EQ(platform.dispatchTries, 0);
  engine.PumpMessages(3);
  EXPECT_EQ(handled, 3);
  engine.PumpMessages(10);
  EXPECT_EQ(handled, 5);
  EXPECT_EQ(platform.dispatchTries, 13);
  EXPECT_EQ(platform.slept, 0u);
}

// Sleeps only when no message waits; with two waiting it handles one and the sleep total stays at
// 3.
TEST_F(RunControl, ProcessMessageOrSleep) {
  engine.ProcessMessageOrSleep(0);
  EXPECT_EQ(platform.slept, 0u);
  engine.ProcessMessageOrSleep(3);
  EXPECT_EQ(platform.slept, 3u);
  int handled = 0;
  platform.Post([&] { ++handled; });
  platform.Post([&] { ++handled; });
  engine.ProcessMessageOrSleep(3);
  EXPECT_EQ(handled, 1);  // never more than one message
  EXPECT_EQ(platform.slept, 3u);
}

TEST_F(RunControl, TimeoutFiresOnceDuringDispatch) {
  // One tick per dispatch try makes the 1000 ms time-out fire on the 1000th pump; afterwards its
  // timer is gone, stopped exactly once and no longer pending.
  platform.tickPerDispatch = 1;
  engine.StartTimeout(1000);
  EXPECT_FALSE(g.TimedOut);
  int firedAt = -1;
  for (int i = 1; i <= 3000; ++i) {
    engine.PumpMessages(1);
    if (g.TimedOut && firedAt < 0) firedAt = i;
  }
  EXPECT_EQ(firedAt, 1000);
  EXPECT_TRUE(platform.timers.empty());
  EXPECT_EQ(platform.stoppedTimers.size(), 1u);
  EXPECT_FALSE(engine.TimeoutPending());
}

TEST_F(RunControl, TimeoutStoppedBeforeItFiresStaysFalse) {
  // Stopping 500 ticks in cancels the time-out, so the next 2000 ticks never set TimedOut.
  platform.tickPerDispatch = 1;
  engine.StartTimeout(1000);
  engine.PumpMessages(500);
  engine.StopTimeout();
  engine.PumpMessages(2000);
  EXPECT_FALSE(g.TimedOut);
}

TEST_F(RunControl, StartTimeoutClearsTimedOut) {
  g.TimedOut = true;
  engine.StartTimeout(10);
  EXPECT_FALSE(g.TimedOut);
  engine.StopTimeout();
}

// Stopping twice, or after the time-out fired, must not end a timer that now belongs to someone
// else; a second start replaces the pending time-out instead of leaking it.
TEST_F(RunControl, TimeoutOnlyEverStopsItsOwnTimer) {
  // A timer the engine did not start; it must survive every StopTimeout below.
  const uint32_t foreign = platform.StartTimer(
      50, [](void*) {}, nullptr);
  engine.StopTimeout();
  EXPECT_TRUE(platform.stoppedTimers.empty());

  engine.StartTimeout(1000);
  const uint32_t first = platform.startedTimers.back();
  // The second start stops the first timer; the two stops after it end only the second.
  engine.StartTimeout(1000);
  const uint32_t second = platform.startedTimers.back();
  ASSERT_EQ(platform.stoppedTimers, std::vector<uint32_t>{first});
  engine.StopTimeout();
  engine.StopTimeout();
  EXPECT_EQ(platform.stoppedTimers, (std::vector<uint32_t>{first, second}));
  ASSERT_EQ(platform.timers.size(), 1u);
  EXPECT_EQ(platform.timers[0].id, foreign);
}

TEST_F(RunControl, StopTimeoutAfterFiringStopsNothing) {
  // Two dispatches at ten ticks each pass the 10 ms deadline.
  platform.tickPerDispatch = 10;
  engine.StartTimeout(10);
  engine.PumpMessages(2);
  ASSERT_TRUE(g.TimedOut);
  const size_t stops = platform.stoppedTimers.size();
  engine.StopTimeout();
  EXPECT_EQ(platform.stoppedTimers.size(), stops);
}

TEST(GameStateDefaults, ShowStepsStartsTrue) {
  GameState g;
  EXPECT_TRUE(g.ShowSteps);
}

}  // namespace
}  // namespace nb::test
