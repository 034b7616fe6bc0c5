/*
 * Tests TWinProcHook by attaching it to a widget with SetWinControl and sending it custom events.
 * Each event first goes to the handler set with SetOnHandledWindow, as a TMessage whose Result
 * starts at 0. If that handler sets handled, the widget and the post handler never see the event.
 * Otherwise the widget's own event() runs, its return value lands in Result, and then the handler
 * set with SetOnPostHandler runs. The tests also show that the hook lets go of its widget when the
 * widget is deleted, when SetWinControl is given another widget or nullptr, and when the hook
 * itself is destroyed.
 */
#include "platform/win_proc_hook.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>

#include <string>
#include <vector>

#include "tests/support/qt_test_app.h"

namespace nb {
namespace {

// Both types are in the user range, so Qt gives them no meaning. ProbeWidget reports kProbe as
// recognised and kIgnored as not, which is how the tests tell a Result of 1 from a Result of 0.
const QEvent::Type kProbe = static_cast<QEvent::Type>(QEvent::User + 17);
const QEvent::Type kIgnored = static_cast<QEvent::Type>(QEvent::User + 18);

// Records what it handles; recognises kProbe and nothing else of the user range.
class ProbeWidget : public QWidget {
 public:
  explicit ProbeWidget(std::vector<std::string>& log) : log_(log) {}
  int Handled = 0;

 protected:
  // The widget counts and logs both probe types but returns true only for kProbe. Every other
  // event goes on to QWidget::event, so the widget behaves as usual.
  bool event(QEvent* e) override {
    if (e->type() == kProbe || e->type() == kIgnored) {
      ++Handled;
      log_.push_back("widget");
      return e->type() == kProbe;
    }
    return QWidget::event(e);
  }

 private:
  std::vector<std::string>& log_;
};

class WinProcHookTest : public ::testing::Test {
 protected:
  // A Qt application has to exist before any QWidget is built, so each test makes sure it does
  // first.
  void SetUp() override { test::QtApp(); }

  // sendEvent delivers the event synchronously, so the log and the counters are complete as soon
  // as Send returns.
  void Send(QWidget* w, QEvent::Type t) {
    QEvent e(t);
    QCoreApplication::sendEvent(w, &e);
  }

  std::vector<std::string> log_;
};

TEST_F(WinProcHookTest, AConsumedEventNeverReachesTheWidgetOrThePostHandler) {
  ProbeWidget w(log_);
  TWinProcHook hook;
  hook.SetWinControl(&w);
  int64_t resultSeen = -1;
  // The handler ignores every type except kProbe, so any other event the widget receives passes
  // through untouched.
  hook.SetOnHandledWindow([&](const TOldWinProc&, QWidget* handle, TMessage& msg, bool& handled) {
    if (msg.Msg != kProbe) return;
    EXPECT_EQ(handle, &w);
    resultSeen = msg.Result;
    log_.push_back("pre");
    handled = true;
  });
  hook.SetOnPostHandler([&](QWidget*, TMessage& msg) {
    if (msg.Msg == kProbe) log_.push_back("post");
  });
  Send(&w, kProbe);
  EXPECT_EQ(log_, std::vector<std::string>{"pre"});
  EXPECT_EQ(resultSeen, 0);  // the result starts at 0
  EXPECT_EQ(w.Handled, 0);
}

// Trace: kProbe gives pre, widget, post, and ProbeWidget returns true, so Result is 1. kIgnored
// gives the same path, but the widget returns false, so Result is 0.
TEST_F(WinProcHookTest, AnEventPassedOnReachesTheWidgetThenThePostHandlerWithItsResult) {
  ProbeWidget w(log_);
  TWinProcHook hook;
  hook.SetWinControl(&w);
  std::vector<int64_t> results;
  hook.SetOnHandledWindow([&](const TOldWinProc&, QWidget*, TMessage& msg, bool&) {
    if (msg.Msg == kProbe || msg.Msg == kIgnored) log_.push_back("pre");
  });
  hook.SetOnPostHandler([&](QWidget* handle, TMessage& msg) {
    if (msg.Msg != kProbe && msg.Msg != kIgnored) return;
    EXPECT_EQ(handle, &w);
    log_.push_back("post");
    results.push_back(msg.Result);
  });
  Send(&w, kProbe);
  Send(&w, kIgnored);
  EXPECT_EQ(log_, (std::vector<std::string>{"pre", "widget", "post", "pre", "widget", "post"}));
  EXPECT_EQ(results, (std::vector<int64_t>{1, 0}));
  EXPECT_EQ(w.Handled, 2);  // once each, not twice
}

// A Result written by the pre handler is kept when handled is set, because nothing runs after it
// that could overwrite it.
TEST_F(WinProcHookTest, AResultSetByTheHandlerStays) {
  ProbeWidget w(log_);
  TWinProcHook hook;
  hook.SetWinControl(&w);
  int64_t seen = 0;
  hook.SetOnHandledWindow([&](const TOldWinProc&, QWidget*, TMessage& msg, bool& handled) {
    if (msg.Msg != kProbe) return;
    msg.Result = 42;
    handled = true;
    seen = msg.Result;
  });
  Send(&w, kProbe);
  EXPECT_EQ(seen, 42);
}

// Calling old(msg.Event) runs the widget's own event(), which returns true for kProbe. Because
// handled is set afterwards, the widget is not reached a second time, and Handled stays at 1.
TEST_F(WinProcHookTest, TheOldProcedureRunsTheWidgetsOwnHandling) {
  ProbeWidget w(log_);
  TWinProcHook hook;
  hook.SetWinControl(&w);
  bool recognised = false;
  hook.SetOnHandledWindow([&](const TOldWinProc& old, QWidget*, TMessage& msg, bool& handled) {
    if (msg.Msg != kProbe) return;
    recognised = old(msg.Event);
    handled = true;
  });
  Send(&w, kProbe);
  EXPECT_TRUE(recognised);
  EXPECT_EQ(w.Handled, 1);
}

// Deleting the widget resets WinControl to nullptr on its own, with no call on the hook.
TEST_F(WinProcHookTest, TheHookDetachesWhenTheWidgetIsDestroyed) {
  auto* w = new ProbeWidget(log_);
  TWinProcHook hook;
  hook.SetWinControl(w);
  EXPECT_EQ(hook.WinControl(), w);
  delete w;
  EXPECT_EQ(hook.WinControl(), nullptr);
  // And stays detached: a new widget is not hooked by itself.
  ProbeWidget other(log_);
  int calls = 0;
  hook.SetOnHandledWindow([&](const TOldWinProc&, QWidget*, TMessage&, bool&) { ++calls; });
  Send(&other, kProbe);
  EXPECT_EQ(calls, 0);
}

// A second SetWinControl with the same widget must not attach twice. If it did, the handler and
// the widget would each run twice per event.
TEST_F(WinProcHookTest, SettingTheSameWidgetAgainHooksItOnce) {
  ProbeWidget w(log_);
  TWinProcHook hook;
  int calls = 0;
  hook.SetOnHandledWindow([&](const TOldWinProc&, QWidget*, TMessage& msg, bool&) {
    if (msg.Msg == kProbe) ++calls;
  });
  hook.SetWinControl(&w);
  hook.SetWinControl(&w);
  EXPECT_EQ(hook.WinControl(), &w);
  Send(&w, kProbe);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(w.Handled, 1);
}

// Moving to b unhooks a: a still handles its event, but the handler never sees it. After
// SetWinControl(nullptr), b keeps handling events without the hook. That gives seen == {&b},
// a.Handled == 1 and b.Handled == 2.
TEST_F(WinProcHookTest, UnhookingAndMovingToAnotherWidget) {
  ProbeWidget a(log_), b(log_);
  TWinProcHook hook;
  std::vector<QWidget*> seen;
  hook.SetOnHandledWindow([&](const TOldWinProc&, QWidget* handle, TMessage& msg, bool&) {
    if (msg.Msg == kProbe) seen.push_back(handle);
  });
  hook.SetWinControl(&a);
  hook.SetWinControl(&b);
  Send(&a, kProbe);
  Send(&b, kProbe);
  hook.SetWinControl(nullptr);
  Send(&b, kProbe);
  EXPECT_EQ(seen, std::vector<QWidget*>{&b});
  EXPECT_EQ(hook.WinControl(), nullptr);
  EXPECT_EQ(a.Handled, 1);
  EXPECT_EQ(b.Handled, 2);
}

// Once the hook is gone, the widget's events still reach its own event() unchanged.
TEST_F(WinProcHookTest, DestroyingTheHookLeavesTheWidgetWorking) {
  ProbeWidget w(log_);
  {
    TWinProcHook hook;
    hook.SetWinControl(&w);
  }
  Send(&w, kProbe);
  EXPECT_EQ(w.Handled, 1);
}

// The handler deletes the widget while the widget's own event is still being delivered. The hook
// then detaches and does not go on to the post handler, so post stays at 0.
TEST_F(WinProcHookTest, AHandlerThatDestroysTheWidgetDoesNotCrash) {
  auto* w = new ProbeWidget(log_);
  TWinProcHook hook;
  hook.SetWinControl(w);
  int post = 0;
  hook.SetOnHandledWindow([&](const TOldWinProc&, QWidget* handle, TMessage& msg, bool&) {
    if (msg.Msg == kProbe) delete handle;
  });
  hook.SetOnPostHandler([&](QWidget*, TMessage&) { ++post; });
  QEvent e(kProbe);
  QCoreApplication::sendEvent(w, &e);
  EXPECT_EQ(hook.WinControl(), nullptr);
  EXPECT_EQ(post, 0);
}

}  // namespace
}  // namespace nb
