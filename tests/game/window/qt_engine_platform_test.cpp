// The engine's platform on Qt: timers call back only while events are processed.
#include <gtest/gtest.h>

#include <QThread>

#include "game/window/qt_engine_platform.h"
#include "tests/game/window/window_test_support.h"

namespace nb {
namespace {

TEST(QtEnginePlatform, TimersFireOnlyInsideEventProcessing) {
  testing::QtApp();
  QtEnginePlatform platform;
  int calls = 0;
  const uint32_t id = platform.StartTimer(
      5, [](void* c) { ++*static_cast<int*>(c); }, &calls);
  EXPECT_NE(id, 0u);
  QThread::msleep(40);
  EXPECT_EQ(calls, 0);
  for (int i = 0; i < 200 && calls == 0; ++i) {
    platform.DispatchOneMessage();
    if (calls == 0) platform.Sleep(5);
  }
  EXPECT_GE(calls, 1);
  platform.StopTimer(id);
  const int seen = calls;
  QThread::msleep(40);
  for (int i = 0; i < 5; ++i) platform.DispatchOneMessage();
  EXPECT_EQ(calls, seen);
  platform.StopTimer(id);  // a second stop does nothing
}

TEST(QtEnginePlatform, ClockAndRandom) {
  testing::QtApp();
  QtEnginePlatform platform;
  const uint32_t t0 = platform.TickCount();
  platform.Sleep(20);
  EXPECT_GE(platform.TickCount() - t0, 20u);
  platform.Randomize();
  for (int i = 0; i < 1000; ++i) EXPECT_LT(platform.Random(7), 7u);
  EXPECT_EQ(platform.Random(1), 0u);
}

}  // namespace
}  // namespace nb
