// The status window: its routines with and without the window, placing, docking, dragging
// and closing.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QImageReader>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <vector>

#include "foundation/texts.h"
#include "game/window/gif_animator.h"
#include "game/window/state_wnd.h"
#include "tests/game/window/window_test_support.h"

namespace nb {
namespace {

using testing::TempSettings;

class FakeOwner : public StateWndOwner {
 public:
  // The main window's rectangle. The bar's default spot is derived from it: under the main window
  // means x = 100 and y = 50 + 695 = 745. The docking tests move it to stand for the main window
  // moving.
  QRect main{100, 50, 1012, 695};
  // Returned by MainClockRunning. IconsAnimateAndShowFrames sets it before creating the window and
  // expects the started icon to be animating at once, so the value counts at creation.
  bool clockRunning = false;
  int closes = 0;
  QRect MainWindowGeometry() const override { return main; }
  // A texture whose every pixel differs, so a tile drawn off its place shows.
  QPixmap DialogTexture() const override {
    QImage t(16, 16, QImage::Format_RGB32);
    for (int y = 0; y < t.height(); ++y)
      for (int x = 0; x < t.width(); ++x) t.setPixel(x, y, qRgb(x * 16, y * 16, 128));
    return QPixmap::fromImage(t);
  }
  bool MainClockRunning() const override { return clockRunning; }
  // Bounds for clamping a remembered position in Placing: 1280 and 1024 give the far-right and
  // far-bottom limits.
  QSize ScreenSize() const override { return QSize(1280, 1024); }
  int warningLevels = 0;
  // Counted so that CreationShowsIdleNumberAndSmiley can check that creating the window applies
  // the warning level exactly once.
  void ApplyWarningLevel() override { ++warningLevels; }
  // Counted so that ClosingClosesTheMainWindowInstead can check that closing the bar asks the
  // owner to close exactly once.
  void CloseMainWindow() override { ++closes; }
};

// Each test gets fresh temporary settings, a fresh fake owner, and routines bound to the settings'
// game state. The beep is replaced by a counter, so error feedback can be checked without sound.
class StateWindow : public ::testing::Test {
 protected:
  StateWindow() {
    // The Qt application must exist before any widget is built.
    testing::QtApp();
    routines.SetBeep([this] { ++beeps; });
  }
  GameState& g() { return settings.g; }
  // The new window registers itself with the routines: StateWnd() returns it while it lives and
  // null once it is destroyed.
  std::unique_ptr<TStateWnd> Create() {
    return std::make_unique<TStateWnd>(routines, owner, settings.options, settings.registry);
  }
  static QString LabelText(TStateWnd& w, const char* name) {
    return w.findChild<QLabel*>(name)->text();
  }
  static TGifAnimator* Icon(TStateWnd& w, const char* name) {
    return w.findChild<TGifAnimator*>(name);
  }
  static QImage Screen(TStateWnd& w) {
    // Grabs what the window system shows on screen, not what the widget would paint for itself.
    // Converting to RGB32 makes the comparison with the composed reference image a format-equal
    // comparison.
    return w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
  }
  std::optional<int32_t> Stored(const char* name) {
    // Reads straight from the persistent store, so an empty optional means the value was never
    // written.
    return settings.store.ReadInteger(kSettingsKey, name);
  }

  TempSettings settings;
  FakeOwner owner;
  // Declared after settings so that settings.g already exists when the routines bind to it;
  // reordering these members would bind to an unconstructed object.
  StateRoutines routines{settings.g};
  int beeps = 0;
};

// With no window, the display routines do nothing visible. Only a shown error has an effect, a
// beep, and an error id without text does not even beep.
TEST_F(StateWindow, RoutinesWithoutTheWindowOnlyBeep) {
  routines.StateShowLastActionId(TextId::Idle);
  routines.StateShowGameNumber();
  routines.StateAnimateStarted(true);
  routines.StateSetInputModeIcon(3);
  routines.StateWndFollow(10, 10);
  routines.SetStatusLine("a", "b");
  EXPECT_EQ(beeps, 0);
  routines.StateShowErrorId(TextId::AlreadySolved);
  EXPECT_EQ(beeps, 1);
  routines.StateShowErrorId(TextIdOfNumber(0));  // no text: nothing
  EXPECT_EQ(beeps, 1);
}

TEST_F(StateWindow, CreationShowsIdleNumberAndSmiley) {
  g().ShowSteps = true;
  auto w = Create();
  EXPECT_EQ(routines.StateWnd(), w.get());
  EXPECT_TRUE(w->Created());
  // The 681 by 34 size also sets the clamp limits checked in Placing.
  EXPECT_EQ(w->size(), QSize(681, 34));
  EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(LabelText(*w, "Label_StatusLine_LastAction1"), "Letzte Aktion: Ruhezustand");
  EXPECT_EQ(LabelText(*w, "Label_StatusLine_LastAction2"), "Letzte Aktion: Ruhezustand");
  EXPECT_EQ(LabelText(*w, "Label_StatusLine_GameNumber1"), "Sudoku Nr.: -----");
  EXPECT_EQ(LabelText(*w, "Label_StatusLine_GameNumber2"), "Sudoku Nr.: -----");
  EXPECT_EQ(owner.warningLevels, 1);
  // The input mode icon starts on its first frame.
  EXPECT_EQ(w->InputModeFrame(), 0);
  w.reset();
  EXPECT_EQ(routines.StateWnd(), nullptr);
}

// With ShowSteps off, last actions leave the design text in place, but errors still replace it.
TEST_F(StateWindow, WithoutShownStepsTheDesignTextStays) {
  g().ShowSteps = false;
  auto w = Create();
  EXPECT_EQ(w->StatusLineText(), "Letzte Aktion:");
  routines.StateShowLastActionId(TextId::UndoneOneStep);
  EXPECT_EQ(w->StatusLineText(), "Letzte Aktion:");
  routines.StateShowErrorId(TextId::GivenUnchangeable);
  EXPECT_EQ(w->StatusLineText(), "Fehler: Die vorgegebenen Zahlen können nicht geändert werden.");
}

TEST_F(StateWindow, ErrorsAndLastActionsReplaceEachOther) {
  auto w = Create();
  routines.StateShowErrorId(TextId::StopAutoRunFirst);
  EXPECT_EQ(w->StatusLineText(), "Fehler: Bitte zuerst die automatische Berechnung stoppen.");
  EXPECT_EQ(LabelText(*w, "Label_StatusLine_LastAction1"), w->StatusLineText());
  EXPECT_EQ(beeps, 1);
  routines.StateShowErrorId(TextIdOfNumber(0));  // no text: nothing
  EXPECT_EQ(w->StatusLineText(), "Fehler: Bitte zuerst die automatische Berechnung stoppen.");
  EXPECT_EQ(beeps, 1);
  routines.StateShowLastActionId(TextId::RedoneOneStep);
  EXPECT_EQ(w->StatusLineText(), "Letzte Aktion: Einen Schritt wiederholt");
}

// The family and pixel size are checked first because the measured widths only hold for that font.
TEST_F(StateWindow, EveryStatusTextFitsItsLine) {
  g().ShowSteps = true;
  auto w = Create();
  w->show();
  std::vector<TextId> lastActions = {TextId::Idle};
  // Adds every text number in an inclusive range, so each run depends on its texts being numbered
  // without gaps.
  auto addRun = [&](TextId first, TextId last) {
    for (int32_t n = TextNumber(first); n <= TextNumber(last); ++n)
      lastActions.push_back(TextIdOfNumber(n));
  };
  addRun(TextId::SameDigitsInRow, TextId::FillSelectedField);  // the techniques and fills
  addRun(TextId::ManualChange, TextId::ReturnedToStart);
  const std::vector<TextId> errors = {
      TextId::AlreadySolved,        TextId::DigitPlacedAlready, TextId::PastedDigitPlacedAlready,
      TextId::NotTheSolution,       TextId::GivenUnchangeable,  TextId::NoPuzzleChosen,
      TextId::NewPuzzleNotStorable, TextId::StoreDuringAutoRun, TextId::StoredAlready,
      TextId::CopyFailed,           TextId::PasteFailed,        TextId::StopAutoRunFirst,
      TextId::LastDigitNotRemovable};
  for (const char* name : {"Label_StatusLine_LastAction1", "Label_StatusLine_LastAction2"}) {
    auto* label = w->findChild<QLabel*>(name);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(QFontInfo(label->font()).family(), "Liberation Sans") << name;
    EXPECT_EQ(QFontInfo(label->font()).pixelSize(), 11) << name;
    const QFontMetrics fm(label->font());
    auto fits = [&](TextId id) {
      // Each text must fit within the label's width in that label's own font; the id is printed
      // with a failure to show which text overflowed.
      EXPECT_LE(fm.horizontalAdvance(label->text()), label->width())
          << name << " " << TextNumber(id);
    };
    for (TextId id : lastActions) {
      routines.StateShowLastActionId(id);
      fits(id);
    }
    for (TextId id : errors) {
      routines.StateShowErrorId(id);
      fits(id);
    }
  }
}

TEST_F(StateWindow, GameNumberOfTheBoardName) {
  auto w = Create();
  g().Board.SetName("12.3.5");
  routines.StateShowGameNumber();
  EXPECT_EQ(w->GameNumberText(), "Sudoku Nr.: 12.3.5");
  // An empty name shows the placeholder "-----" instead of the board's name.
  routines.StateShowGameNumber("");
  EXPECT_EQ(w->GameNumberText(), "Sudoku Nr.: -----");
}

TEST_F(StateWindow, IconsAnimateAndShowFrames) {
  owner.clockRunning = true;
  auto w = Create();
  EXPECT_TRUE(w->StartedAnimating());
  EXPECT_FALSE(w->RunningAnimating());
  const std::pair<const char*, int> frames[] = {{"RxGIFAnimator_Started", 3},
                                                {"RxGIFAnimator_Running", 12},
                                                {"RxGIFAnimator_InputMode", 5},
                                                {"RxGIFAnimator_Smilies", 3}};
  // Each icon must carry the frame count of its animation and sit in a 22 by 22 pixel box.
  for (auto [name, count] : frames) {
    TGifAnimator* icon = Icon(*w, name);
    ASSERT_TRUE(icon) << name;
    EXPECT_EQ(icon->FrameCount(), count) << name;
    EXPECT_EQ(icon->geometry().size(), QSize(22, 22));
  }
  EXPECT_EQ(Icon(*w, "RxGIFAnimator_Started")->FrameDelay(), 100);

  routines.StateAnimateStarted(false);
  EXPECT_FALSE(w->StartedAnimating());
  routines.StateAnimateRunning(true);
  EXPECT_TRUE(w->RunningAnimating());
  routines.StateSetInputModeIcon(3);
  EXPECT_EQ(w->InputModeFrame(), 3);
  routines.StateSetSmileyIcon(2);
  EXPECT_EQ(w->SmileyFrame(), 2);
  routines.StateSetSmileyIcon(0);
  EXPECT_EQ(w->SmileyFrame(), 0);
}

// Counts the paint events of one window's widgets.
class PaintLog : public QObject {
 public:
  // Installed on the whole application, so it sees paint events for every widget before they are
  // delivered. Only widgets whose top-level window is the given one are logged.
  explicit PaintLog(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
  ~PaintLog() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint && o->isWidgetType() &&
        static_cast<QWidget*>(o)->window() == window_)
      Paints.push_back({static_cast<QWidget*>(o), static_cast<QPaintEvent*>(e)->rect()});
    // Returning false lets every event reach its widget; the log only observes.
    return false;
  }
  std::vector<std::pair<QWidget*, QRect>> Paints;

 private:
  QWidget* window_;
};

// The icon is hidden to capture the bar beneath it. Each GIF frame is then drawn over that
// capture, so a frame only matches if its transparent parts show the bar.
TEST_F(StateWindow, AnimatedIconShowsEachGifFrameOverTheBar) {
  settings.options.ShowStateWnd = true;
  auto w = Create();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get())) << "the window was not shown";
  TGifAnimator* icon = Icon(*w, "RxGIFAnimator_Started");
  const QRect at(icon->mapTo(w.get(), QPoint()), icon->size());
  icon->hide();
  const QImage beneath = w->grab(at).toImage().convertToFormat(QImage::Format_RGB32);
  icon->show();
  // Each read() returns the next frame, so the reader stays in step with the loop's frame index.
  QImageReader gif(":/numbra/icons/started.gif");
  for (int frame = 0; frame < icon->FrameCount(); ++frame) {
    QImage expected = beneath;
    QPainter(&expected).drawImage(0, 0, gif.read());
    icon->SetFrame(frame);
    // Waits up to 60 seconds because the window system may show a new frame late.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Screen(*w).copy(at) == expected; }, 60000))
        << "frame " << frame;
  }
}

TEST_F(StateWindow, APlayingIconRepaintsItsOwnRectangleOnly) {
  settings.options.ShowStateWnd = true;
  auto w = Create();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get())) << "the window was not shown";
  TGifAnimator* icon = Icon(*w, "RxGIFAnimator_Started");
  routines.StateAnimateStarted(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return icon->CurrentFrame() == 1; }, 60000))
      << "the icon did not go on to its second frame";
  // The log starts only after the icon reached its second frame, so it records only repaints
  // caused by later animation ticks. Waiting for two of them shows that more than one tick stayed
  // within the icon.
  PaintLog log(w.get());
  ASSERT_TRUE(QTest::qWaitFor([&] { return log.Paints.size() >= 2; }, 60000))
      << "the window was not painted again";
  for (auto [widget, rect] : log.Paints) {
    EXPECT_EQ(widget, icon) << widget->objectName().toStdString();
    EXPECT_EQ(rect, icon->rect());
  }
}

// Animating is the requested state; Ticking is whether a timer runs. A timer runs only while the
// window is shown and the main window is not minimized, and stopping the animation resets the icon
// to frame 0.
TEST_F(StateWindow, AnIconThatCannotBeSeenRunsNoTimer) {
  owner.clockRunning = true;
  auto w = Create();
  TGifAnimator* icon = Icon(*w, "RxGIFAnimator_Started");
  // The options did not show the bar.
  EXPECT_TRUE(icon->Animating());
  EXPECT_FALSE(icon->Ticking());
  w->show();
  EXPECT_TRUE(icon->Ticking());
  routines.MainWindowMinimized(true);
  EXPECT_FALSE(icon->Ticking());
  routines.MainWindowMinimized(false);
  EXPECT_TRUE(icon->Ticking());
  routines.StateAnimateStarted(false);
  EXPECT_FALSE(icon->Ticking());
  EXPECT_EQ(icon->CurrentFrame(), 0);
  // Icons set frame by frame never tick.
  EXPECT_FALSE(Icon(*w, "RxGIFAnimator_Smilies")->Ticking());
}

// Docking uses the stored offset from the main window: 100 + 30 and 50 + 700 give 130, 750.
// Docking without an offset ignores a remembered position and puts the bar under the main window.
// A remembered position is clamped so 20 pixels stay on screen: x = 20 - 681 = -661, y = 1024 - 20
// = 1004, or x = 1280 - 20 = 1260, y = 20 - 34 = -14.
TEST_F(StateWindow, Placing) {
  struct Case {
    const char* what;
    bool docking, remember;
    std::optional<std::pair<int, int>> storedOffset, storedPos;
    QPoint expected;
  } cases[] = {
      {"docked at the stored offset", true, false, std::pair{30, 700}, std::nullopt,
       QPoint(130, 750)},
      {"docked without an offset: under the main window", true, true, std::nullopt, std::pair{5, 5},
       QPoint(100, 745)},
      {"neither docked nor remembered: under the main window", false, false, std::pair{30, 700},
       std::pair{5, 5}, QPoint(100, 745)},
      {"remembered", false, true, std::nullopt, std::pair{300, 400}, QPoint(300, 400)},
      {"remembered far left", false, true, std::nullopt, std::pair{-5000, 5000},
       QPoint(20 - 681, 1024 - 20)},
      {"remembered far right", false, true, std::nullopt, std::pair{5000, -5000},
       QPoint(1280 - 20, 20 - 34)},
  };
  for (const Case& c : cases) {
    // Each case has its own settings so that values written by one case cannot reach the next; the
    // owner is shared because no case changes it.
    TempSettings s;
    s.options.DockingStateWnd = c.docking;
    s.options.RememberWndPos = c.remember;
    if (c.storedOffset) {
      s.registry.WriteRegInteger("OffsStateWndX", c.storedOffset->first);
      s.registry.WriteRegInteger("OffsStateWndY", c.storedOffset->second);
      // The offset is set both in the registry and in the options.
      s.options.OffsStateWndX = c.storedOffset->first;
      s.options.OffsStateWndY = c.storedOffset->second;
    }
    if (c.storedPos) {
      s.registry.WriteRegInteger("StateWndPosX", c.storedPos->first);
      s.registry.WriteRegInteger("StateWndPosY", c.storedPos->second);
    }
    StateRoutines r(s.g);
    TStateWnd w(r, owner, s.options, s.registry);
    EXPECT_EQ(w.pos(), c.expected) << c.what;
  }
}

TEST_F(StateWindow, DockingFollowsAndKeepsTheUsersOffset) {
  settings.options.DockingStateWnd = true;
  settings.options.ShowStateWnd = true;
  settings.registry.WriteRegInteger("OffsStateWndX", 0);
  settings.registry.WriteRegInteger("OffsStateWndY", 695);
  settings.options.OffsStateWndY = 695;
  auto w = Create();
  // Lets the queued move and show events arrive before positions are checked.
  QCoreApplication::processEvents();
  EXPECT_EQ(w->pos(), QPoint(100, 745));
  EXPECT_EQ(settings.options.OffsStateWndX, 0);

  // The user drags the bar 30 pixels to the right.
  w->move(w->pos() + QPoint(30, 0));
  QCoreApplication::processEvents();
  EXPECT_EQ(settings.options.OffsStateWndX, 30);
  EXPECT_EQ(settings.options.OffsStateWndY, 695);

  // The main window moves on before the window system reports the bar's follow: that late
  // report is no move of the user's either.
  owner.main.moveTo(200, 80);
  // The follow places the bar at 200 + 30, 80 + 695 = 230, 775. The main window then moves on to
  // 300 before that move event arrives. If the late event were taken as a user move, measured
  // against x 300 the offset would turn into -70 instead of staying 30.
  routines.StateWndFollow(200, 80);
  owner.main.moveTo(300, 80);
  QCoreApplication::processEvents();
  EXPECT_EQ(w->pos(), QPoint(230, 775));
  EXPECT_EQ(settings.options.OffsStateWndX, 30);
  EXPECT_EQ(settings.options.OffsStateWndY, 695);

  // Destroying the window stores both the offset and the bar's position.
  w.reset();
  EXPECT_EQ(Stored("OffsStateWndX"), 30);
  EXPECT_EQ(Stored("OffsStateWndY"), 695);
  EXPECT_EQ(Stored("StateWndPosX"), 230);
  EXPECT_EQ(Stored("StateWndPosY"), 775);
}

// With the registry write-protected, destroying the window stores nothing.
TEST_F(StateWindow, NothingIsWrittenAfterAllSettingsWereDeleted) {
  auto w = Create();
  settings.registry.SetWriteProtected(true);
  w.reset();
  EXPECT_FALSE(Stored("StateWndPosX"));
}

TEST_F(StateWindow, ALeftPressAnywhereDragsTheBar) {
  settings.options.DockingStateWnd = false;
  settings.options.ShowStateWnd = true;
  auto w = Create();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get())) << "the window was not shown";
  const QPoint start = w->pos();
  QWindow* win = w->windowHandle();
  // Over the status text label: the press still reaches the panel.
  QTest::mousePress(win, Qt::LeftButton, {}, QPoint(100, 15));
  QTest::mouseMove(win, QPoint(140, 25));
  QCoreApplication::processEvents();
  // The pointer stays where it went; the window moved under it.
  QTest::mouseRelease(win, Qt::LeftButton, {}, QPoint(100, 15));
  QCoreApplication::processEvents();
  EXPECT_EQ(w->pos(), start + QPoint(40, 10));
  // A drag while not docked still updates the offset from the main window's left edge.
  EXPECT_EQ(settings.options.OffsStateWndX, w->x() - owner.main.x());
}

TEST_F(StateWindow, ClosingClosesTheMainWindowInstead) {
  settings.options.ShowStateWnd = true;
  auto w = Create();
  // close() returns false, so the bar refuses to close and asks the owner to close the main window
  // instead.
  EXPECT_FALSE(w->close());
  EXPECT_EQ(owner.closes, 1);
}

}  // namespace
}  // namespace nb
