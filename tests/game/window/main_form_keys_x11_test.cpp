// The main window's modifier keys on a real X server: the keys go through the server (XTest), as
// a player's do, so the server holds the keyboard's state and Qt's events come from it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWindow>

#include <X11/keysym.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/play/elements.h"
#include "game/window/qt_engine_platform.h"
#include "game/window/skin_resources.h"
#include "game/window/state_wnd.h"
#include "game/window/sudoku_main_form.h"
#include "platform/error_box.h"
#include "tests/game/window/window_test_support.h"
#include "tests/support/modal_dialogs.h"
#include "tests/support/server_input.h"
#include "tests/support/x11_test_main.h"

namespace nb {
namespace {

// The key events the program's windows receive from the server, in their order.
class KeyLog : public QObject {
 public:
  KeyLog() { qApp->installEventFilter(this); }
  ~KeyLog() override { qApp->removeEventFilter(this); }
  // Whether a window has received Key going up (Down false) or down since the last Clear.
  bool Seen(int key, bool down) const {
    return std::find(seen_.begin(), seen_.end(), std::make_pair(key, down)) != seen_.end();
  }
  void Clear() { seen_.clear(); }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    // Each event reaches its window first, then the widgets.
    if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) &&
        qobject_cast<QWindow*>(o))
      seen_.emplace_back(static_cast<QKeyEvent*>(e)->key(), e->type() == QEvent::KeyPress);
    return false;
  }

 private:
  std::vector<std::pair<int, bool>> seen_;
};

class MainFormKeysX11 : public test::X11Test {
 protected:
  void SetUp() override {
    X11Test::SetUp();
    if (IsSkipped()) return;
    if (!keyboard.Usable()) GTEST_SKIP() << "the X server has no XTest";
    SetErrorBoxHook([this](const QString& text) { errors.push_back(text.toStdString()); });
    MainFormContext context = testing::TestFormContext(settings, platform, [] {});
    context.ScreenSize = {};
    form = std::make_unique<TSudokuMainForm>(std::move(context));
    form->SetOnTerminate([] {});
  }
  void TearDown() override { SetErrorBoxHook(nullptr); }

  // Gives W the server's focus, as a window manager would, and waits until the program has
  // taken it: the window gets the keys from now on.
  ::testing::AssertionResult GiveFocus(QWidget& w) {
    keyboard.FocusAsWindowManager(w.winId());
    if (!QTest::qWaitFor([&] {
          return keyboard.FocusWindow() == w.winId() &&
                 QGuiApplication::focusWindow() == w.windowHandle();
        }))
      return ::testing::AssertionFailure() << w.objectName().toStdString() << " got no focus";
    return ::testing::AssertionSuccess();
  }
  ::testing::AssertionResult WaitForKey(int key, bool down) {
    if (!QTest::qWaitFor([&] { return keys.Seen(key, down); }))
      return ::testing::AssertionFailure()
             << "the key " << key << (down ? " down" : " up") << " did not arrive";
    return ::testing::AssertionSuccess();
  }
  CellMask Cell(int i) const { return settings.g.Board.Cells[i]; }

  test::ServerInput keyboard{qEnvironmentVariable("DISPLAY").toStdString()};
  KeyLog keys;
  testing::TempSettings settings;
  QtEnginePlatform platform;
  std::unique_ptr<TSudokuMainForm> form;
  std::vector<std::string> errors;
};

// The print dialog of Ctrl+P has the keyboard while the player lets Ctrl go, or presses it
// again, and then closes it with the window manager's close button, which sends the program no
// key: the main window takes the keyboard's state from the server when it is active again.
TEST_F(MainFormKeysX11, ModifiersFollowTheKeyboardWhenTheDialogOfCtrlPClosesWithoutAKey) {
  struct Case {
    const char* name;
    // The keys in the dialog after P went up there, and the last of them to wait for.
    std::function<void()> inDialog;
    int lastKey;
    bool lastDown;
    bool ctrl;
    int icon;
    CellMask afterDigit5;
  };
  const Case cases[] = {
      {"Ctrl released", [&] { keyboard.Up(XK_Control_L); }, Qt::Key_Control, false, false, imSet,
       1 << 5},
      {"Ctrl released and pressed again",
       [&] {
         keyboard.Up(XK_Control_L);
         keyboard.Down(XK_Control_L);
       },
       Qt::Key_Control, true, true, imRemove, 0},
  };
  TStateWnd status(form->Status(), form->StateWndHost(), settings.options, settings.registry);
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  ASSERT_TRUE(GiveFocus(*form));
  form->Commands().Action_SamplesExecute();  // game 1.1.1
  constexpr int kEmptyField = 2;
  const QPoint field =
      ToQRect(form->Skin().Layout.ElementRects[element::kField + kEmptyField]).center();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, field);
    ASSERT_EQ(Cell(kEmptyField), 0u);
    keys.Clear();
    keyboard.Down(XK_Control_L);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Input().CtrlDown(); }))
        << "Ctrl did not reach the main window";
    bool opened = false;
    test::OnModal([&](QWidget* w) {
      if (w->objectName() != QLatin1String("PRINTDIALOG")) return false;
      opened = true;
      EXPECT_TRUE(GiveFocus(*w));
      keys.Clear();
      keyboard.Up(XK_p);
      k.inDialog();
      EXPECT_TRUE(WaitForKey(k.lastKey, k.lastDown));
      keyboard.CloseAsWindowManager(w->winId());
      return true;
    });
    keyboard.Down(XK_p);
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened && !QApplication::activeModalWidget(); }))
        << "Ctrl+P opened no print dialog, or it stayed open";
    // The window manager gives the focus back to the main window.
    ASSERT_TRUE(GiveFocus(*form));
    EXPECT_EQ(form->Input().CtrlDown(), k.ctrl);
    EXPECT_EQ(int{status.InputModeFrame()}, k.icon);
    // The digit decides by the window's own flags.
    keyboard.Click(XK_5);
    ASSERT_TRUE(WaitForKey(Qt::Key_5, false));
    EXPECT_EQ(Cell(kEmptyField), k.afterDigit5);
    // Ctrl held goes up in the main window, and the field is cleared again.
    if (k.ctrl) {
      keyboard.Up(XK_Control_L);
      ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Input().CtrlDown(); }));
    }
    keyboard.Click(XK_Delete);
    ASSERT_TRUE(WaitForKey(Qt::Key_Delete, false));
  }
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace nb
