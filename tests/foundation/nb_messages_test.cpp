/*
 * Checks the message-dialog helpers by answering each modal dialog from a zero-delay timer. Each
 * test then compares the dialog's text, caption and buttons, and the result the helper returns.
 */
#include "foundation/nb_messages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "tests/support/qt_test_app.h"

namespace nb {
namespace {

// Answers the next modal message dialog with the given button and keeps what it showed.
struct Answer {
  QString Text, Caption;
  QStringList Buttons;
  explicit Answer(int result) {
    // The timer fires only once the helper's modal dialog runs its event loop, so the Answer must
    // be made before the call. It closes the dialog by clicking the button for the given result.
    QTimer::singleShot(0, [this, result] {
      auto* dlg = qobject_cast<MessageDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dlg, nullptr);
      Text = dlg->Text();
      Caption = dlg->windowTitle();
      for (QPushButton* b : dlg->Buttons()) Buttons << b->text();
      QTest::mouseClick(dlg->ButtonFor(result), Qt::LeftButton);
    });
  }
};

TEST(MessageDlg, FmtIdShowsTheFormattedText) {
  test::QtApp();
  Answer answer(mrOk);
  EXPECT_EQ(MessageDlgFmtId(TextId::ImportAddedOne, {int64_t{1}}, MsgDlgType::Information, mbOK),
            mrOk);
  EXPECT_EQ(answer.Text, "Es wurde 1 neues Sudoku zur Liste der eigenen Sudokus hinzugefügt.");
  EXPECT_EQ(answer.Caption, "Informationen");
  EXPECT_EQ(answer.Buttons, QStringList{"OK"});
}

TEST(MessageDlg, IdAsksAQuestion) {
  test::QtApp();
  Answer answer(mrYes);
  EXPECT_EQ(MessageDlgId(TextId::ConfirmDeleteAllSettings, MsgDlgType::Confirmation, mbYes | mbNo),
            mrYes);
  EXPECT_EQ(answer.Text, "Sollen alle Einstellungen gelöscht und das Programm beendet werden?");
  EXPECT_EQ(answer.Caption, "Bestätigung");
  EXPECT_EQ(answer.Buttons, (QStringList{"&Ja", "&Nein"}));
}

TEST(MessageDlg, AMissingNumberShowsAnEmptyMessage) {
  test::QtApp();
  Answer answer(mrCancel);
  // A number with no text still shows a dialog, with an empty message.
  EXPECT_EQ(MessageDlgId(TextIdOfNumber(517), MsgDlgType::Warning, mbOK | mbCancel), mrCancel);
  EXPECT_EQ(answer.Text, "");
}

}  // namespace
}  // namespace nb
