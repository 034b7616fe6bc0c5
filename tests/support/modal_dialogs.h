// Acting on modal dialogs that a command opens and runs in its own event loop. No test waits on
// one for ever: a modal dialog left open for kModalDialogBoundMs fails the running test and is
// closed, so the command that opened it returns and the test goes on to its other checks.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace nb::test {

// Long enough for a busy machine, far below the time-out that would end the whole program.
inline constexpr int kModalDialogBoundMs = 60000;

// One answer given to OnModal.
class ModalAnswer {
 public:
  // Whether it has taken a dialog.
  bool Taken() const { return taken_; }
  // Drops it while it has taken none, for a dialog the test expects not to come.
  void Cancel() {
    if (!taken_) Stop();
  }

 private:
  friend std::shared_ptr<ModalAnswer> OnModal(std::function<bool(QWidget*)>, std::string);
  friend class ModalDialogWatch;
  void Stop() {
    if (timer_) {
      timer_->stop();
      timer_->deleteLater();
    }
    timer_ = nullptr;
  }

  std::string what_;
  std::function<bool(QWidget*)> act_;
  QPointer<QTimer> timer_;
  bool taken_ = false;
};

// Watches the active modal dialog of the running test: one nothing closes within the bound fails
// the test and is closed. At a test's end the answers it left are dropped, so none acts on a later
// test's dialog with what the ended test had on its stack.
class ModalDialogWatch {
 public:
  static ModalDialogWatch& Instance() {
    static ModalDialogWatch watch;
    return watch;
  }
  // Starts the watch once the application exists (again, should a binary make a new one).
  void Start() {
    if (!qApp || timer_) return;
    timer_ = new QTimer(qApp);
    timer_->setInterval(100);
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] { Look(); });
    timer_->start();
    if (!listening_) {
      listening_ = true;
      ::testing::UnitTest::GetInstance()->listeners().Append(new EndOfTest);
    }
  }
  void Add(const std::shared_ptr<ModalAnswer>& answer) { answers_.push_back(answer); }
  // The dialogs an answer has taken are offered to no other.
  bool TakenByAnyone(QWidget* w) const {
    return std::any_of(taken_.begin(), taken_.end(), [w](const auto& t) { return t.first == w; });
  }
  void Took(QWidget* w, const std::string& what) { taken_.emplace_back(w, what); }
  // The bound in force; a test of the watch itself sets a short one.
  int BoundMs() const { return boundMs_; }
  void SetBoundMs(int ms) { boundMs_ = ms; }

 private:
  class EndOfTest : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { Instance().EndTest(); }
  };

  void EndTest() {
    for (const auto& a : answers_) {
      if (!a->taken_ && a->timer_)
        ADD_FAILURE() << "no modal dialog came for " << a->what_ << " before the test ended";
      a->Stop();
    }
    answers_.clear();
    taken_.clear();
    open_ = nullptr;
  }

  void Look() {
    QWidget* w = QApplication::activeModalWidget();
    if (w != open_) {
      open_ = w;
      since_.start();
      return;
    }
    if (!w || since_.elapsed() < boundMs_) return;
    const auto t =
        std::find_if(taken_.begin(), taken_.end(), [w](const auto& e) { return e.first == w; });
    const std::string title = w->windowTitle().toStdString();
    if (t != taken_.end())
      ADD_FAILURE() << "the dialog \"" << title << "\" stayed open " << boundMs_ << " ms after "
                    << t->second << " had answered it";
    else
      ADD_FAILURE() << "the dialog \"" << title << "\" was open " << boundMs_
                    << " ms and nothing answered it";
    // Closed, so the command waiting on it returns.
    if (auto* d = qobject_cast<QDialog*>(w))
      d->done(QDialog::Rejected);
    else
      w->close();
    open_ = nullptr;
  }

  QPointer<QTimer> timer_;
  int boundMs_ = kModalDialogBoundMs;
  bool listening_ = false;
  std::vector<std::shared_ptr<ModalAnswer>> answers_;
  std::vector<std::pair<QPointer<QWidget>, std::string>> taken_;
  QPointer<QWidget> open_;
  QElapsedTimer since_;
};

// Starts the watch of modal dialogs; the test programs' application helpers call it.
inline void WatchModalDialogs() {
  ModalDialogWatch::Instance().Start();
}

// Runs Act on the active modal dialog until Act returns True (it took the one it waits for). What
// names the answer in the failure when its dialog never comes.
inline std::shared_ptr<ModalAnswer> OnModal(std::function<bool(QWidget*)> act,
                                            std::string what = "an answer") {
  ModalDialogWatch& watch = ModalDialogWatch::Instance();
  watch.Start();
  auto answer = std::make_shared<ModalAnswer>();
  answer->what_ = std::move(what);
  answer->act_ = std::move(act);
  answer->timer_ = new QTimer(qApp);
  answer->timer_->setInterval(10);
  // Each answer has a timer of its own: one that acts inside an inner event loop leaves the
  // others free to answer the dialogs that loop runs.
  QObject::connect(answer->timer_, &QTimer::timeout, answer->timer_, [raw = answer.get(), &watch] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || watch.TakenByAnyone(w)) return;
    if (raw->act_(w)) {
      raw->taken_ = true;
      watch.Took(w, raw->what_);
      raw->Stop();
    }
  });
  answer->timer_->start();
  watch.Add(answer);
  return answer;
}

// Puts Name into the dialog's name box as a player types it: selectFile writes nothing into a
// name box that has the keyboard, and accept() takes what the box holds.
inline void EnterFileName(QFileDialog& dialog, const QString& name) {
  if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
    edit->setText(name);
  else
    dialog.selectFile(name);
}

}  // namespace nb::test
