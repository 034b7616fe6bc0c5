// The system clipboard through Qt, the single-instance lock and hand-over, and the shortcut
// suppression while the engine pumps messages.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLocalSocket>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <thread>

#include "platform/qt_clipboard.h"
#include "platform/shortcut_suppressor.h"
#include "platform/single_instance.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/temp_dir.h"

namespace nb {
namespace {

TEST(QtClipboard, TextGoesInAndOut) {
  test::QtApp();
  QtClipboard clip;
  ASSERT_TRUE(clip.Open());
  ASSERT_TRUE(clip.Empty());
  EXPECT_FALSE(clip.IsTextAvailable());
  ASSERT_TRUE(clip.SetText("2,3,9"));
  clip.Close();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("2,3,9"));
  EXPECT_TRUE(clip.IsTextAvailable());
  std::string text;
  ASSERT_TRUE(clip.Open());
  ASSERT_TRUE(clip.GetText(text));
  clip.Close();
  EXPECT_EQ(text, "2,3,9");
  // Another program's text, in any script.
  QGuiApplication::clipboard()->setText(QStringLiteral("Zahl 5 äö"));
  ASSERT_TRUE(clip.Open());
  ASSERT_TRUE(clip.GetText(text));
  clip.Close();
  EXPECT_EQ(text, "Zahl 5 äö");
  // Not opened: nothing is handed over.
  EXPECT_FALSE(clip.SetText("7"));
  EXPECT_FALSE(clip.GetText(text));
}

class SingleInstanceTest : public ::testing::Test {
 protected:
  SingleInstanceTest() { test::QtApp(); }
  QString Folder() const { return QString::fromStdString(dir.Path()) + "/run"; }
  // A folder no lock can be made in, not even by root: a file stands where it would be.
  QString BlockedFolder() const {
    QFile blocker(QString::fromStdString(dir.Path()) + "/blocked");
    if (!blocker.exists() && blocker.open(QIODevice::WriteOnly)) blocker.close();
    return blocker.fileName() + "/run";
  }
  QString SettingsFolder() const { return QString::fromStdString(dir.Path()) + "/settings"; }
  QStringList Files() const {
    return QDir(Folder()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
  }
  // Runs Send in another thread, as a second process would, while this one serves.
  bool SendFromAnotherCopy(int timeoutMs, QString folder = {}, QString fallback = {}) {
    if (folder.isEmpty()) folder = Folder();
    std::atomic<int> result{-1};
    std::thread second([&] {
      SingleInstance copy("VADIRUDODED", "TSudokuMainForm", folder);
      if (!fallback.isEmpty()) copy.SetFallbackFolder(fallback);
      if (copy.CreateMutex() != SingleInstance::MutexResult::AlreadyExists) {
        result = 0;
        return;
      }
      result = copy.SendActivate(timeoutMs) == SingleInstance::HandOverResult::Answered ? 1 : 0;
    });
    QElapsedTimer t;
    t.start();
    while (result < 0 && t.elapsed() < 20000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    second.join();
    return result == 1;
  }
  test::TempDir dir;
};

TEST_F(SingleInstanceTest, TheSecondCopyFindsTheLockTaken) {
  SingleInstance first("VADIRUDODED", "TSudokuMainForm", Folder());
  EXPECT_EQ(first.CreateMutex(), SingleInstance::MutexResult::Created);
  EXPECT_TRUE(QFile::exists(first.LockPath()));
  EXPECT_TRUE(first.LockPath().contains("VADIRUDODED"));
  EXPECT_TRUE(first.SocketPath().contains("TSudokuMainForm"));
  const QStringList before = Files();
  {
    SingleInstance second("VADIRUDODED", "TSudokuMainForm", Folder());
    EXPECT_EQ(second.CreateMutex(), SingleInstance::MutexResult::AlreadyExists);
    EXPECT_FALSE(second.HoldsMutex());
  }
  EXPECT_EQ(Files(), before);  // the second copy wrote nothing
  first.CloseHandle();
  SingleInstance third("VADIRUDODED", "TSudokuMainForm", Folder());
  EXPECT_EQ(third.CreateMutex(), SingleInstance::MutexResult::Created);
}

TEST_F(SingleInstanceTest, TheHandOverWaitsUntilTheRunningCopyHasHandledIt) {
  SingleInstance first("VADIRUDODED", "TSudokuMainForm", Folder());
  ASSERT_EQ(first.CreateMutex(), SingleInstance::MutexResult::Created);
  int activations = 0;
  ASSERT_TRUE(first.Listen([&] { ++activations; }));
  EXPECT_TRUE(SendFromAnotherCopy(10000));
  EXPECT_EQ(activations, 1);
  EXPECT_TRUE(SendFromAnotherCopy(10000));
  EXPECT_EQ(activations, 2);
}

TEST_F(SingleInstanceTest, WithoutAWindowTheSecondCopyEndsAnyway) {
  SingleInstance first("VADIRUDODED", "TSudokuMainForm", Folder());
  ASSERT_EQ(first.CreateMutex(), SingleInstance::MutexResult::Created);
  // Locked, but the window is not there yet: nobody listens.
  SingleInstance second("VADIRUDODED", "TSudokuMainForm", Folder());
  EXPECT_EQ(second.SendActivate(2000), SingleInstance::HandOverResult::NoWindow);
}

TEST_F(SingleInstanceTest, ACopyThatDoesNotAnswerIsToldApart) {
  SingleInstance first("VADIRUDODED", "TSudokuMainForm", Folder());
  ASSERT_EQ(first.CreateMutex(), SingleInstance::MutexResult::Created);
  int activations = 0;
  ASSERT_TRUE(first.Listen([&] { ++activations; }));
  // This thread runs no event loop while it waits, as a hung or stopped copy would not.
  SingleInstance second("VADIRUDODED", "TSudokuMainForm", Folder());
  QElapsedTimer t;
  t.start();
  EXPECT_EQ(second.SendActivate(500), SingleInstance::HandOverResult::NoAnswer);
  EXPECT_GE(t.elapsed(), 450);
  EXPECT_EQ(activations, 0);
}

TEST_F(SingleInstanceTest, WithoutAWritableFolderTheSettingsFolderKeepsTheRule) {
  SingleInstance first("VADIRUDODED", "TSudokuMainForm", BlockedFolder());
  first.SetFallbackFolder(SettingsFolder());
  ASSERT_EQ(first.CreateMutex(), SingleInstance::MutexResult::Created);
  EXPECT_TRUE(first.LockPath().startsWith(SettingsFolder() + "/"));
  EXPECT_TRUE(first.SocketPath().startsWith(SettingsFolder() + "/"));
  EXPECT_TRUE(QFile::exists(first.LockPath()));
  int activations = 0;
  ASSERT_TRUE(first.Listen([&] { ++activations; }));
  EXPECT_TRUE(SendFromAnotherCopy(10000, BlockedFolder(), SettingsFolder()));
  EXPECT_EQ(activations, 1);
  // Without anywhere to put the lock the copy still runs.
  SingleInstance lost("VADIRUDODED", "TSudokuMainForm", BlockedFolder());
  lost.SetFallbackFolder(BlockedFolder());
  EXPECT_EQ(lost.CreateMutex(), SingleInstance::MutexResult::Failed);
}

TEST_F(SingleInstanceTest, ASocketLeftBehindIsTakenOver) {
  QDir().mkpath(Folder());
  SingleInstance first("VADIRUDODED", "TSudokuMainForm", Folder());
  QFile stale(first.SocketPath());
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.close();
  ASSERT_EQ(first.CreateMutex(), SingleInstance::MutexResult::Created);
  int activations = 0;
  ASSERT_TRUE(first.Listen([&] { ++activations; }));
  EXPECT_TRUE(SendFromAnotherCopy(10000));
  EXPECT_EQ(activations, 1);
}

TEST_F(SingleInstanceTest, NothingButTheRequestIsAnswered) {
  SingleInstance first("VADIRUDODED", "TSudokuMainForm", Folder());
  ASSERT_EQ(first.CreateMutex(), SingleInstance::MutexResult::Created);
  int activations = 0;
  ASSERT_TRUE(first.Listen([&] { ++activations; }));
  for (const QByteArray& request : {QByteArray("WM_USER 1024 1 0\n"), QByteArray(200, 'x')}) {
    std::atomic<bool> done{false};
    QByteArray reply;
    std::thread other([&] {
      QLocalSocket s;
      s.connectToServer(first.SocketPath());
      if (s.waitForConnected(5000)) {
        s.write(request);
        s.waitForBytesWritten(5000);
        while (s.waitForReadyRead(2000)) reply += s.readAll();
      }
      done = true;
    });
    QElapsedTimer t;
    t.start();
    while (!done && t.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    other.join();
    EXPECT_TRUE(reply.isEmpty());
  }
  EXPECT_EQ(activations, 0);
}

class ShortcutSuppressorTest : public ::testing::Test {
 protected:
  ShortcutSuppressorTest() {
    window.resize(100, 100);
    action = new QAction(&window);
    action->setShortcut(QKeySequence(Qt::Key_F5));
    action->setShortcutContext(Qt::WindowShortcut);
    window.addAction(action);
    QObject::connect(action, &QAction::triggered, [this] { ++triggered; });
    window.installEventFilter(&keys);
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window)) << "the window did not become active";
  }

  // The application exists before the widgets below.
  struct App {
    App() { test::QtApp(); }
  } app_;
  class KeyCounter : public QObject {
   public:
    int presses = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F5)
        ++presses;
      return false;
    }
  } keys;
  ShortcutSuppressor suppressor;
  QWidget window;
  QAction* action = nullptr;
  int triggered = 0;
};

TEST_F(ShortcutSuppressorTest, ShortcutsActOutsideTheEnginesPump) {
  QTest::keyClick(&window, Qt::Key_F5);
  EXPECT_EQ(triggered, 1);
  EXPECT_EQ(keys.presses, 0);
}

TEST_F(ShortcutSuppressorTest, DuringThePumpTheKeyReachesTheWindowInstead) {
  {
    ShortcutSuppressor::PumpScope pump;
    ShortcutSuppressor::PumpScope nested;
    EXPECT_TRUE(ShortcutSuppressor::Suppressing());
    QTest::keyClick(&window, Qt::Key_F5);
  }
  EXPECT_EQ(triggered, 0);
  EXPECT_EQ(keys.presses, 1);
  EXPECT_FALSE(ShortcutSuppressor::Pumping());
  QTest::keyClick(&window, Qt::Key_F5);
  EXPECT_EQ(triggered, 1);
}

// The command that stops a run acts by its keys also during the pump; the others stay held back.
TEST_F(ShortcutSuppressorTest, AnActionMarkedToActDuringThePumpActs) {
  auto* stop = new QAction(&window);
  stop->setShortcuts({QKeySequence(Qt::Key_F3), QKeySequence(Qt::ALT | Qt::Key_S)});
  stop->setShortcutContext(Qt::WindowShortcut);
  window.addAction(stop);
  ShortcutSuppressor::ActsDuringPump(stop);
  int stops = 0;
  QObject::connect(stop, &QAction::triggered, [&] { ++stops; });
  {
    ShortcutSuppressor::PumpScope pump;
    QTest::keyClick(&window, Qt::Key_F3);
    QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
    QTest::keyClick(&window, Qt::Key_F5);
    EXPECT_EQ(stops, 2);
    EXPECT_EQ(triggered, 0);
    EXPECT_EQ(keys.presses, 1);
    // Disabled, it acts no more and its key reaches the window as any other.
    stop->setEnabled(false);
    QTest::keyClick(&window, Qt::Key_F3);
    EXPECT_EQ(stops, 2);
  }
  QTest::keyClick(&window, Qt::Key_F5);
  EXPECT_EQ(triggered, 1);
}

TEST_F(ShortcutSuppressorTest, ADialogOpenedDuringThePumpKeepsItsShortcuts) {
  ShortcutSuppressor::PumpScope pump;
  QDialog dialog(&window);
  auto* accept = new QAction(&dialog);
  accept->setShortcut(QKeySequence(Qt::ALT | Qt::Key_J));
  dialog.addAction(accept);
  QObject::connect(accept, &QAction::triggered, &dialog, &QDialog::accept);
  bool modal = false;
  QTimer::singleShot(0, &dialog, [&] {
    modal = QApplication::activeModalWidget() == &dialog;
    EXPECT_FALSE(ShortcutSuppressor::Suppressing());
    dialog.activateWindow();
    EXPECT_TRUE(
        QTest::qWaitFor([&dialog] { return QApplication::activeWindow() == &dialog; }, 60000));
    QTest::keyClick(&dialog, Qt::Key_J, Qt::AltModifier);
    if (dialog.isVisible()) dialog.reject();
  });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_TRUE(modal);
  // Back in the pump after the dialog: held back again.
  EXPECT_TRUE(ShortcutSuppressor::Suppressing());
}

}  // namespace
}  // namespace nb
