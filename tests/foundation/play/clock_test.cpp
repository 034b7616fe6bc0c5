// The game clock, its display and the step counter.
#include <gtest/gtest.h>

#include "play_fixture.h"

namespace nb::testing {
namespace {

class ClockTest : public PlayFixture {
 protected:
  // The six digit places of the time: h, m, m, s, s, tenth.
  std::string TimeDigits() const {
    const std::string l = canvas.Lcd();
    return {l[0], l[2], l[3], l[5], l[6], l[8]};
  }
  std::string Separators() const {
    const std::string l = canvas.Lcd();
    return {l[1], l[4], l[7]};
  }
  std::string Steps() const { return canvas.Lcd().substr(9); }
  // Loads the easy puzzle and makes its first move at tick Start.
  void StartAt(uint32_t start) {
    Load();
    platform.now = start;
    Play(OpenField());
  }
};

TEST_F(ClockTest, FirstStartSolvesHiddenAndTakesTheTickAfterwards) {
  Load();
  platform.onDispatch = [this] { platform.now += 100; };  // the solve takes time
  platform.now = 5000;
  ASSERT_TRUE(c->TestStateBit(StateBit::NotStarted));
  Play(OpenField());
  EXPECT_TRUE(c->Clock().ClockRunning());
  EXPECT_TRUE(c->TestStateBit(StateBit::ClockRunning));
  EXPECT_FALSE(c->TestStateBit(StateBit::NotStarted));
  EXPECT_TRUE(window.timerEnabled);
  EXPECT_TRUE(status.started);
  EXPECT_GT(platform.now, 5000u) << "the hidden solve should have pumped messages";
  EXPECT_EQ(c->Clock().StartTick(), platform.now);
  for (int i = 0; i < 81; ++i) ASSERT_EQ(DigitChar(c->SolutionBoard().Cells[i]), kEasySolution[i]);
  // The solve worked on a copy: the board holds the givens and the one move.
  EXPECT_EQ(g.Board.Given.Test(0), true);
  EXPECT_NE(g.Board.Cells[OpenField()], 0);
  EXPECT_EQ(g.Board.Cells[OpenField(kEasyPuzzle, OpenField() + 1)], 0);
}

TEST_F(ClockTest, RunningDisplayShowsWholeSecondsAndBlinks) {
  StartAt(1000);
  EXPECT_EQ(Separators(), "::,");
  platform.now = 1000 + 3723400;
  c->Clock().BlinkTimerTimer();
  EXPECT_EQ(TimeDigits(), "102030");
  EXPECT_EQ(Separators(), "   ");
  c->Clock().BlinkTimerTimer();
  EXPECT_EQ(Separators(), "::,");
  // The stop takes the exact time, with tenths, and shows steady separators.
  c->Clock().BlinkTimerTimer();
  c->Clock().SetClockRunning(false);
  EXPECT_EQ(TimeDigits(), "102034");
  EXPECT_EQ(Separators(), "::,");
  EXPECT_EQ(c->Clock().GetElapsed(), 3723400u);
  EXPECT_FALSE(window.timerEnabled);
  EXPECT_FALSE(status.started);
  EXPECT_EQ(endOfGame, 1);
}

TEST_F(ClockTest, TimeSurvivesAWrapOfTheTickCount) {
  StartAt(0xFFFFF000u);
  platform.now = 0xFFFFF000u + 12345u;  // past 2^32
  ASSERT_LT(platform.now, 0xFFFFF000u);
  c->Clock().BlinkTimerTimer();
  EXPECT_EQ(c->Clock().ElapsedMs(), 12000u);
  c->Clock().SetClockRunning(false);
  EXPECT_EQ(c->Clock().GetElapsed(), 12345u);
  EXPECT_EQ(TimeDigits(), "000123");
}

TEST_F(ClockTest, RestartAfterTheStopFreezesTheDisplayAndEndsTheGameOnce) {
  Load();
  platform.now = 100;
  SolveAllButLast();
  const int last = LastOpenField();
  platform.now = 60100;
  Play(last);
  ASSERT_TRUE(c->TestStateBit(StateBit::Solved));
  EXPECT_FALSE(c->Clock().ClockRunning());
  EXPECT_EQ(endOfGame, 1);
  EXPECT_EQ(c->Clock().GetElapsed(), 60000u);

  c->UndoList().Undo();  // back from the solved board
  ASSERT_FALSE(c->TestStateBit(StateBit::Solved));
  platform.now = 90000;
  c->SelectCell(last);
  c->Edits().SetDigitInSelectedCell(kEasySolution[last] == '1' ? 2
                                                               : 1);  // a wrong digit restarts it
  EXPECT_TRUE(c->Clock().ClockRunning());
  EXPECT_TRUE(c->TestStateBit(StateBit::ClockRunning));
  EXPECT_FALSE(window.timerEnabled);
  EXPECT_EQ(c->Clock().StartTick(), 100u);
  const int lcd = canvas.lcdDraws;

  platform.now = 120000;
  c->Edits().SetDigitInSelectedCell(kEasySolution[last] - '0');
  EXPECT_TRUE(c->TestStateBit(StateBit::Solved));
  EXPECT_FALSE(c->Clock().ClockRunning());
  EXPECT_EQ(endOfGame, 1);  // no second end of game
  EXPECT_EQ(c->Clock().GetElapsed(), 60000u);
  // Only the step counter was drawn, not the time.
  EXPECT_EQ(TimeDigits(), "001000");
  EXPECT_LE(canvas.lcdDraws - lcd, 6);
}

TEST_F(ClockTest, NoValidTimeShowsDashesAndTakesNoTime) {
  StartAt(0);
  c->SetStateBit(StateBit::NoValidTime, true);  // the switch redraws at once
  EXPECT_EQ(TimeDigits(), "------");
  EXPECT_EQ(c->Clock().GetElapsed(), kNoValidTime);
  platform.now = 50000;
  c->Clock().BlinkTimerTimer();
  EXPECT_EQ(Separators(), "::,");  // steady
  c->Clock().SetClockRunning(false);
  EXPECT_EQ(TimeDigits(), "------");
  EXPECT_EQ(c->Clock().ElapsedMs(), kNoValidTime);
}

TEST_F(ClockTest, ElapsedDrawsOnlyOnChangeAndCapsAtNineHours) {
  const int before = canvas.lcdDraws;
  c->Clock().SetElapsed(123456);
  EXPECT_EQ(canvas.lcdDraws - before, 6);
  c->Clock().SetElapsed(123456);
  EXPECT_EQ(canvas.lcdDraws - before, 6);
  EXPECT_EQ(TimeDigits(), "002035");
  c->Clock().SetElapsed(36000000);  // ten hours
  EXPECT_EQ(TimeDigits(), "959599");
  EXPECT_EQ(c->Clock().ElapsedMs(), 36000000u);
}

TEST_F(ClockTest, StepCounterShowsThreeDigits) {
  c->SetStepCount(1234);
  EXPECT_EQ(c->GetStepCount(), 1234);
  EXPECT_EQ(Steps(), "999");
  c->SetStepCount(-5);
  EXPECT_EQ(c->GetStepCount(), 0);
  EXPECT_EQ(Steps(), "000");
  c->SetStepCount(42);
  EXPECT_EQ(Steps(), "042");
  const int before = canvas.lcdDraws;
  c->SetStepCount(42);
  EXPECT_EQ(canvas.lcdDraws, before);
}

}  // namespace
}  // namespace nb::testing
