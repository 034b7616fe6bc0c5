// The tests' own answers to modal dialogs: a file name reaches the dialog however its keyboard
// stands, and a dialog nothing answers ends the wait with a failure instead of hanging.
#include "tests/support/modal_dialogs.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include "tests/support/qt_test_app.h"
#include "tests/support/temp_dir.h"

namespace nb {
namespace {

TEST(ModalDialogs, AFileNameReachesANameBoxThatHasTheKeyboard) {
  test::QtApp();
  test::TempDir dir("numbra-modal");
  const QString name = QString::fromStdString(dir.Path()) + "/druck.pdf";
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  bool hadKeyboard = false;
  // Answered as the player would be: once the name box has the keyboard.
  test::OnModal([&](QWidget* w) {
    auto* d = qobject_cast<QFileDialog*>(w);
    auto* edit = d ? d->findChild<QLineEdit*>("fileNameEdit") : nullptr;
    if (!edit) return false;
    d->activateWindow();
    edit->setFocus();
    if (!edit->hasFocus()) return false;
    hadKeyboard = true;
    test::EnterFileName(*d, name);
    QMetaObject::invokeMethod(d, "accept");
    return true;
  });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_TRUE(hadKeyboard);
  EXPECT_EQ(dialog.selectedFiles().join(", ").toStdString(), name.toStdString());
}

void RunUnansweredDialog() {
  QDialog dialog;
  dialog.setWindowTitle("Niemand");
  dialog.exec();
}

TEST(ModalDialogs, ADialogNothingAnswersFailsTheTestAndIsClosed) {
  test::QtApp();
  test::ModalDialogWatch& watch = test::ModalDialogWatch::Instance();
  const int bound = watch.BoundMs();
  watch.SetBoundMs(300);
  QElapsedTimer took;
  took.start();
  EXPECT_NONFATAL_FAILURE(RunUnansweredDialog(),
                          "the dialog \"Niemand\" was open 300 ms and nothing answered it");
  watch.SetBoundMs(bound);
  EXPECT_LT(took.elapsed(), 30000);
}

void RunDialogThatStays() {
  QDialog dialog;
  dialog.setWindowTitle("Bleibt");
  // The answer looks at the dialog and leaves it open.
  test::OnModal([](QWidget* w) { return qobject_cast<QDialog*>(w) != nullptr; }, "the looker");
  dialog.exec();
}

TEST(ModalDialogs, ADialogLeftOpenByItsAnswerFailsTheTestAndIsClosed) {
  test::QtApp();
  test::ModalDialogWatch& watch = test::ModalDialogWatch::Instance();
  const int bound = watch.BoundMs();
  watch.SetBoundMs(300);
  EXPECT_NONFATAL_FAILURE(RunDialogThatStays(),
                          "the dialog \"Bleibt\" stayed open 300 ms after the looker had "
                          "answered it");
  watch.SetBoundMs(bound);
}

}  // namespace
}  // namespace nb
