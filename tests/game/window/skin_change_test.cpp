// A skin chosen in the options window while a game runs: the window then shows exactly what a
// start with that skin shows for the same game, the frame, the display and the indicators too.
#include <gtest/gtest.h>

#include <QListView>
#include <QScreen>
#include <QTest>

#include "engine/board.h"
#include "engine/puzzle_string.h"
#include "foundation/texts.h"
#include "game/window/numbra_windows.h"
#include "game/window/qt_engine_platform.h"
#include "platform/error_box.h"
#include "tests/game/window/window_test_support.h"
#include "ui_option_wnd.h"

namespace nb {
namespace {

using testing::TempSettings;

// Ticks that move only when the test moves them, so two runs show the same time.
class SteppedClock : public QtEnginePlatform {
 public:
  uint32_t TickCount() override { return now; }
  uint32_t now = 100000;
};

struct SkinChangeCase {
  const char* Label;
  // The rows chosen in the skin list one after the other: 0 the built-in skin, 1 the example.
  std::vector<int> Rows;
};
void PrintTo(const SkinChangeCase& c, std::ostream* os) {
  *os << c.Label;
}

class SkinChange : public ::testing::TestWithParam<SkinChangeCase> {
 protected:
  SkinChange() {
    testing::QtApp();
    SetErrorBoxHook([this](const QString& text) { errors.push_back(text.toStdString()); });
    settings.options.ShowStateWnd = false;
  }
  ~SkinChange() override { SetErrorBoxHook(nullptr); }

  MainFormContext Context() { return testing::TestFormContext(settings, clock); }
  // What the window system was last given to show of the window.
  static QImage OnScreen(TSudokuMainForm& form) {
    QCoreApplication::processEvents();
    return form.screen()->grabWindow(form.winId()).toImage().convertToFormat(QImage::Format_RGB32);
  }
  // The pixels inside the window's shape that differ; outside it nothing is shown.
  static int DifferentPixels(const QImage& a, const QImage& b, const QRegion& shape) {
    int n = 0;
    for (const QRect& r : shape)
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
  }
  // The display keeps still: its timer would blink the separators between the two pictures.
  static void HoldDisplay(TSudokuMainForm& form) {
    form.BlinkTimer().stop();
    form.Controller().Clock().ShowLcdSeparators(true);
  }

  TempSettings settings;
  SteppedClock clock;
  std::vector<std::string> errors;
};

TEST_P(SkinChange, TheWindowLooksAsAStartWithTheChosenSkin) {
  ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/NbSkinNacht.dll",
                          settings.Path() + "/NbSkinNacht.dll"));
  QImage changed;
  QRegion shape;
  {
    NumbraWindows windows(Context());
    TSudokuMainForm& main = windows.MainForm();
    main.SetOnTerminate([] {});
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main)) << "the window was not shown";

    // A running game with its time, its steps and a complete first row on the display.
    main.Commands().Action_SamplesExecute();
    PlayController& c = main.Controller();
    ASSERT_TRUE(c.TestStateBit(StateBit::PuzzleLoaded));
    TBoardRecord solution;
    int32_t steps = 0;
    ASSERT_TRUE(SudokuToRecord(solution, LoadStr(TextId::FirstBuiltInPuzzle)));
    ASSERT_TRUE(main.GameEngine().SolveSilently(solution, steps));
    for (int col = 0; col < 9; ++col) {
      if (settings.g.Board.Given.Test(col)) continue;
      c.SelectCell(col);
      c.Edits().SetDigitInSelectedCell(DigitOfMask(solution.Cells[col]));
    }
    ASSERT_NE(main.Skin().LastCompleteSets.Rows & 1, 0);
    clock.now += 7000;
    c.Clock().BlinkTimerTimer();
    HoldDisplay(main);
    ASSERT_EQ(c.Clock().ElapsedMs(), 7000u);

    TOptionWnd& options = windows.OptionWnd();
    options.BitBtn_SkinsClick();
    QListView* list = options.Form().ListBox_Skins;
    for (int row : GetParam().Rows) {
      list->setCurrentIndex(list->model()->index(row, 0));
      QCoreApplication::processEvents();
    }
    changed = OnScreen(main);
    shape = main.mask();
    main.close();  // the game is kept for the next start
  }
  ASSERT_TRUE(errors.empty()) << errors.front();

  NumbraWindows windows(Context());
  TSudokuMainForm& main = windows.MainForm();
  main.SetOnTerminate([] {});
  HoldDisplay(main);
  ASSERT_EQ(main.Skin().SkinName.toStdString(),
            GetParam().Rows.back() == 0 ? "Standard-Skin" : "Nacht");
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main)) << "the window was not shown";
  ASSERT_EQ(main.Controller().Clock().ElapsedMs(), 7000u);
  const QImage started = OnScreen(main);
  ASSERT_EQ(changed.size(), started.size());
  EXPECT_EQ(main.mask(), shape);
  EXPECT_EQ(DifferentPixels(changed, started, shape), 0);
  EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SkinChange,
                         ::testing::Values(SkinChangeCase{"ToTheExample", {1}},
                                           SkinChangeCase{"ThereAndBack", {1, 0}}));

}  // namespace
}  // namespace nb
