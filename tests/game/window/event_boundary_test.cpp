// The application's catcher: an exception that leaves an event handler, a timer or a queued
// call reaches the error box, and the program goes on with the next event.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "collection/own_puzzle_settings.h"
#include "foundation/option_settings.h"
#include "foundation/texts.h"
#include "game/window/numbra_application.h"
#include "game/window/option_wnd.h"
#include "game/window/qt_engine_platform.h"
#include "game/window/skin_resources.h"
#include "game/window/state_wnd.h"
#include "game/window/sudoku_main_form.h"
#include "platform/error_box.h"
#include "platform/settings_store.h"
#include "resources/text_ids.h"
#include "tests/game/window/window_test_support.h"
#include "ui_option_wnd.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define NUMBRA_LSAN_DISABLE() __lsan_disable()
#define NUMBRA_LSAN_ENABLE() __lsan_enable()
#else
#define NUMBRA_LSAN_DISABLE()
#define NUMBRA_LSAN_ENABLE()
#endif

namespace nb {
namespace {

// This binary's application object, made before anything asks for one.
NumbraApplication& App() {
  static int argc = 1;
  static char name[] = "numbra-test";
  static char* argv[] = {name, nullptr};
  static auto* app = new NumbraApplication(argc, argv);
  test::WatchModalDialogs();
  return *app;
}

// An object whose event handler fails on every posted event.
class Failing : public QObject {
 public:
  int handled = 0;
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    ++handled;
    throw RegistryError("Fehler beim Setzen der Daten für 'Memory'");
  }
};

class EventBoundary : public ::testing::Test {
 protected:
  EventBoundary() {
    App();
    SetErrorBoxHook([this](const QString& text) { errors.push_back(text.toStdString()); });
  }
  ~EventBoundary() override { SetErrorBoxHook(nullptr); }

  // A settings file the store cannot parse: it turns read-only and every write fails.
  static void DamageSettingsFile(const testing::TempSettings& settings) {
    QFile f(settings.Path() + "/registry.reg");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a registry file\n");
  }
  // A click in the middle of the skin's element.
  static void ClickElement(TSudokuMainForm& form, int element) {
    const QPoint p = ToQRect(form.Skin().Layout.ElementRects[element]).center();
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, p);
    QCoreApplication::processEvents();
  }

  std::vector<std::string> errors;
};

TEST_F(EventBoundary, AFailingHandlerReachesTheErrorBoxAndTheLoopGoesOn) {
  Failing failing;
  QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
  QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
  QCoreApplication::processEvents();
  EXPECT_EQ(failing.handled, 2);
  EXPECT_EQ(errors, (std::vector<std::string>{"Fehler beim Setzen der Daten für 'Memory'",
                                              "Fehler beim Setzen der Daten für 'Memory'"}));
}

TEST_F(EventBoundary, TimersAndQueuedCallsAreCaughtToo) {
  bool after = false;
  QTimer::singleShot(0, &App(), [] { throw std::runtime_error("Zeitgeber"); });
  QMetaObject::invokeMethod(
      &App(), [] { throw std::out_of_range("Aufruf"); }, Qt::QueuedConnection);
  QTimer::singleShot(0, &App(), [&after] { after = true; });
  // The last call runs after the two that throw; the bound only ends a test that would wait
  // for ever.
  EXPECT_TRUE(QTest::qWaitFor([&after] { return after; }, 60000))
      << "the loop did not go on to the next timer";
  EXPECT_EQ(errors, (std::vector<std::string>{"Zeitgeber", "Aufruf"}));
}

// The store announced once that it saves nothing: a save point serves the running game without
// a second box.
TEST_F(EventBoundary, ASavePointOnAReadOnlyStoreServesTheGameWithoutASecondBox) {
  testing::TempSettings settings;
  DamageSettingsFile(settings);
  SettingsStore::SetProblemReporter([](const std::string&) {});
  QtEnginePlatform platform;
  auto form = std::make_unique<TSudokuMainForm>(testing::TestFormContext(settings, platform));
  form->SetOnTerminate([] {});
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get())) << "the window was not shown";
  auto click = [&form](int element) { ClickElement(*form, element); };
  constexpr int kSamples = element::kMenuButton + 1, kEmptyField = element::kField + 2;
  click(kSamples);
  click(kEmptyField);
  QTest::keyClick(form.get(), Qt::Key_8);
  ASSERT_EQ(settings.g.Board.Cells[2], 1u << 8);
  errors.clear();

  // Qt builds its widget modules without exception cleanup: the copies of the click that its
  // frames held would stay behind should the failure unwind through them.
  NUMBRA_LSAN_DISABLE();
  click(element::kSavePoint + 4);
  NUMBRA_LSAN_ENABLE();
  EXPECT_EQ(errors, std::vector<std::string>{});
  EXPECT_FALSE(form->Controller().SavePoints().IsSavePointEmpty(4));
  // The window still plays.
  click(element::kField + 0);
  QTest::keyClick(form.get(), Qt::Key_5);
  EXPECT_EQ(settings.g.Board.Cells[0], 1u << 5);
  form.reset();
  SettingsStore::SetProblemReporter(nullptr);
}

// With a settings file the store cannot read, the player is told once; every option of the
// options window still takes effect for the running game, and no second box follows.
TEST_F(EventBoundary, OptionsTakeEffectOnAStoreThatCannotSave) {
  testing::TempSettings settings;
  DamageSettingsFile(settings);
  int reports = 0;
  SettingsStore::SetProblemReporter([&reports](const std::string&) { ++reports; });
  LoadOptionSettings(settings.registry, settings.options);  // the defaults: the file is unread
  QtEnginePlatform platform;
  auto form = std::make_unique<TSudokuMainForm>(testing::TestFormContext(settings, platform));
  form->SetOnTerminate([] {});
  TStateWnd status(form->Status(), form->StateWndHost(), settings.options, settings.registry);
  PlayStateWord& word = form->Controller().Word();
  TOptionWnd options(form->OptionWndHost(), settings.options, settings.g, settings.registry,
                     [&word] { word.ApplyWarningLevel(); });
  form->SetOptionWnd(&options);
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  auto click = [&form](int element) { ClickElement(*form, element); };
  constexpr int kSamples = element::kMenuButton + 1, kEmptyField = element::kField + 2;
  click(kSamples);
  ASSERT_TRUE(form->Controller().TestStateBit(StateBit::PuzzleLoaded));
  ASSERT_EQ(status.SmileyFrame(), smiley::kNoWarnings);
  errors.clear();

  Ui::TOptionWnd& ui = options.Form();
  options.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&options));
  auto clickBox = [](QAbstractButton* box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    QCoreApplication::processEvents();
  };
  NUMBRA_LSAN_DISABLE();  // should a failure unwind through Qt's frames after all
  clickBox(ui.RadioButton_WarningLevel1);
  NUMBRA_LSAN_ENABLE();
  EXPECT_EQ(settings.options.WarningLevel, 1);
  EXPECT_EQ(status.SmileyFrame(), smiley::kWatching);
  // The first entry under the level marks the game as helped: it cannot enter the hall of fame.
  click(kEmptyField);
  QTest::keyClick(form.get(), Qt::Key_8);
  EXPECT_EQ(status.SmileyFrame(), smiley::kHelped);
  EXPECT_TRUE(form->Controller().TestStateBit(StateBit::HelpUsed));

  ui.TrackBar_Velocity->setValue(20);
  EXPECT_EQ(settings.g.StepDelayMs, StepDelayOfVelocity(20));

  ASSERT_TRUE(ui.CheckBox_ShowHint->isChecked());
  ASSERT_FALSE(ui.BitBtn_Skins->toolTip().isEmpty());
  NUMBRA_LSAN_DISABLE();
  clickBox(ui.CheckBox_ShowHint);
  NUMBRA_LSAN_ENABLE();
  EXPECT_FALSE(settings.options.GlobalShowHint);
  EXPECT_TRUE(ui.BitBtn_Skins->toolTip().isEmpty());

  // The candidates of a field change their places on the board.
  click(element::kField + 0);
  QTest::keyClick(form.get(), Qt::Key_Plus);
  for (Qt::Key k : {Qt::Key_1, Qt::Key_2, Qt::Key_3}) QTest::keyClick(form.get(), k);
  const QRect field = ToQRect(form->Skin().Layout.ElementRects[element::kField + 0]);
  const QImage before = form->grab(field).toImage();
  NUMBRA_LSAN_DISABLE();
  clickBox(ui.CheckBox_ShowInvNumBlock);
  NUMBRA_LSAN_ENABLE();
  EXPECT_EQ(settings.options.ShowInvNumBlock, ui.CheckBox_ShowInvNumBlock->isChecked());
  EXPECT_NE(form->grab(field).toImage(), before) << "the board was not repainted";

  NUMBRA_LSAN_DISABLE();
  clickBox(ui.CheckBox_RememberWndPos);
  NUMBRA_LSAN_ENABLE();
  EXPECT_TRUE(settings.options.RememberWndPos);

  EXPECT_EQ(errors, std::vector<std::string>{});
  EXPECT_EQ(reports, 1);
  options.hide();
  // The options and status windows go first, then the main window whose parts they use.
  SettingsStore::SetProblemReporter(nullptr);
}

// A stored own puzzle of another type than text is the settings' read error: the samples
// command shows it and opens no dialog, which would store the list without it when it closed.
TEST_F(EventBoundary, AnOwnPuzzleOfTheWrongTypeStopsTheSamplesCommandWithTheReadError) {
  testing::TempSettings settings;
  const std::string own = LoadStr(TextIdAt(TextId::FirstBuiltInPuzzle, 1));
  settings.store.WriteString(kSamplesKey, SampleValueName(1), own);
  settings.store.WriteInteger(kSamplesKey, SampleValueName(2), 3);
  QtEnginePlatform platform;
  MainFormContext context = testing::TestFormContext(settings, platform, [] {});
  context.ChooseSample = {};  // the real samples dialog
  auto form = std::make_unique<TSudokuMainForm>(context);
  form->SetOnTerminate([] {});
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get())) << "the window was not shown";
  // Should the dialog open after all, it is closed again so that the test ends.
  bool opened = false;
  QTimer guard;
  QObject::connect(&guard, &QTimer::timeout, [&opened] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      opened = true;
      w->close();
    }
  });
  guard.start(10);

  const QPoint samples =
      ToQRect(form->Skin().Layout.ElementRects[element::kMenuButton + 1]).center();
  NUMBRA_LSAN_DISABLE();  // the failure unwinds through Qt's frames, as above
  QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, samples);
  QCoreApplication::processEvents();
  NUMBRA_LSAN_ENABLE();
  guard.stop();
  EXPECT_FALSE(opened);
  EXPECT_EQ(errors, (std::vector<std::string>{"Ungültiger Datentyp für 'Sudoku 2'"}));
  EXPECT_EQ(settings.store.ReadString(kSamplesKey, SampleValueName(1)), own);
  EXPECT_EQ(settings.store.ReadInteger(kSamplesKey, SampleValueName(2)), 3);
  EXPECT_FALSE(settings.store.ValueExists(kSamplesKey, SampleValueName(3)));
  form.reset();
}

}  // namespace
}  // namespace nb
