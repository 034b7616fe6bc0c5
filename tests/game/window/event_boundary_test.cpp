// The application's catcher: an exception that leaves an event handler, a timer or a queued
// call reaches the error box, and the program goes on with the next event.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "collection/own_puzzle_settings.h"
#include "foundation/texts.h"
#include "game/window/numbra_application.h"
#include "game/window/qt_engine_platform.h"
#include "game/window/skin_resources.h"
#include "game/window/sudoku_main_form.h"
#include "platform/error_box.h"
#include "platform/settings_store.h"
#include "resources/text_ids.h"
#include "tests/game/window/window_test_support.h"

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

TEST_F(EventBoundary, ASavePointOnAReadOnlyStoreShowsTheFailureAndTheGameGoesOn) {
  testing::TempSettings settings;
  {
    // An unparsable settings file: the store turns read-only and every write fails.
    QFile f(settings.Path() + "/registry.reg");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a registry file\n");
  }
  SettingsStore::SetProblemReporter([](const std::string&) {});
  QtEnginePlatform platform;
  auto form = std::make_unique<TSudokuMainForm>(testing::TestFormContext(settings, platform));
  form->SetOnTerminate([] {});
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get())) << "the window was not shown";
  auto click = [&form](int element) {
    const QPoint p = ToQRect(form->Skin().Layout.ElementRects[element]).center();
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, p);
    QCoreApplication::processEvents();
  };
  constexpr int kSamples = element::kMenuButton + 1, kEmptyField = element::kField + 2;
  click(kSamples);
  click(kEmptyField);
  QTest::keyClick(form.get(), Qt::Key_8);
  ASSERT_EQ(settings.g.Board.Cells[2], 1u << 8);
  errors.clear();

  // Qt builds its widget modules without exception cleanup: the copies of the click that its
  // frames held stay behind when the failure unwinds through them.
  NUMBRA_LSAN_DISABLE();
  click(element::kSavePoint + 4);
  NUMBRA_LSAN_ENABLE();
  EXPECT_EQ(errors, (std::vector<std::string>{"Fehler beim Setzen der Daten für 'Memory'"}));
  // The window still plays.
  click(element::kField + 0);
  QTest::keyClick(form.get(), Qt::Key_5);
  EXPECT_EQ(settings.g.Board.Cells[0], 1u << 5);
  form.reset();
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
