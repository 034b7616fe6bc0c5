#include "platform/message_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "tests/support/qt_test_app.h"

namespace nb {
namespace {

class MessageDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { test::QtApp(); }
};

QStringList Labels(const MessageDialog& dlg) {
  QStringList out;
  for (QPushButton* b : dlg.Buttons()) out << b->text();
  return out;
}

TEST_F(MessageDialogTest, AllFourButtonsInOrderWithTheirLabels) {
  MessageDialog dlg("Frage", MsgDlgType::Confirmation, mbCancel | mbOK | mbNo | mbYes);
  dlg.show();
  EXPECT_EQ(Labels(dlg), (QStringList{"&Ja", "&Nein", "OK", "Abbrechen"}));
  // Left to right on the screen as well.
  const auto buttons = dlg.Buttons();
  for (int i = 1; i < buttons.size(); ++i)
    EXPECT_LT(buttons[i - 1]->geometry().right(), buttons[i]->geometry().left());
}

TEST_F(MessageDialogTest, OnlyTheRequestedButtonsAppear) {
  EXPECT_EQ(Labels(MessageDialog("x", MsgDlgType::Confirmation, mbYes | mbNo)),
            (QStringList{"&Ja", "&Nein"}));
  EXPECT_EQ(Labels(MessageDialog("x", MsgDlgType::Warning, mbOK | mbCancel)),
            (QStringList{"OK", "Abbrechen"}));
  EXPECT_EQ(Labels(MessageDialog("x", MsgDlgType::Error, mbOK)), QStringList{"OK"});
  EXPECT_EQ(Labels(MessageDialog("x", MsgDlgType::Error, 0)), QStringList{"OK"});
}

struct KindCase {
  MsgDlgType Kind;
  const char* Caption;
};
void PrintTo(const KindCase& c, std::ostream* os) {
  *os << c.Caption;
}

class MessageDialogKindTest : public MessageDialogTest,
                              public ::testing::WithParamInterface<KindCase> {};

TEST_P(MessageDialogKindTest, CaptionAndIcon) {
  MessageDialog dlg("Text", GetParam().Kind, mbOK);
  EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8(GetParam().Caption));
  auto* icon = dlg.findChild<QLabel*>("Image");
  ASSERT_NE(icon, nullptr);
  EXPECT_FALSE(icon->pixmap().isNull());
}

INSTANTIATE_TEST_SUITE_P(Kinds, MessageDialogKindTest,
                         ::testing::Values(KindCase{MsgDlgType::Warning, "Warnung"},
                                           KindCase{MsgDlgType::Error, "Fehler"},
                                           KindCase{MsgDlgType::Information, "Informationen"},
                                           KindCase{MsgDlgType::Confirmation, "Bestätigung"}));

TEST_F(MessageDialogTest, EachButtonGivesItsResult) {
  for (int result : {mrYes, mrNo, mrOk, mrCancel}) {
    MessageDialog dlg("x", MsgDlgType::Confirmation, mbYes | mbNo | mbOK | mbCancel);
    dlg.show();
    QPushButton* b = dlg.ButtonFor(result);
    ASSERT_NE(b, nullptr) << result;
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), result);
    EXPECT_FALSE(dlg.isVisible());
  }
}

struct EscapeCase {
  MsgDlgButtons Buttons;
  int EscapeResult;
  int EnterResult;
};
void PrintTo(const EscapeCase& c, std::ostream* os) {
  *os << "buttons " << int{c.Buttons};
}

class MessageDialogKeyTest : public MessageDialogTest,
                             public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(MessageDialogKeyTest, EscapeAndEnter) {
  {
    MessageDialog dlg("x", MsgDlgType::Confirmation, GetParam().Buttons);
    dlg.show();
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), GetParam().EscapeResult);
  }
  {
    MessageDialog dlg("x", MsgDlgType::Confirmation, GetParam().Buttons);
    dlg.show();
    QTest::keyClick(&dlg, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), GetParam().EnterResult);
  }
}

INSTANTIATE_TEST_SUITE_P(Sets, MessageDialogKeyTest,
                         ::testing::Values(EscapeCase{mbYes | mbNo, mrNo, mrYes},
                                           EscapeCase{mbOK | mbCancel, mrCancel, mrOk},
                                           EscapeCase{mbOK, mrOk, mrOk},
                                           EscapeCase{mbYes | mbNo | mbCancel, mrCancel, mrYes}));

TEST_F(MessageDialogTest, TextIsPlainAndLineFeedsStartNewLines) {
  MessageDialog dlg("Erste Zeile\nzweite <b>Zeile</b>", MsgDlgType::Warning, mbOK);
  auto* label = dlg.findChild<QLabel*>("Message");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  EXPECT_EQ(dlg.Text(), "Erste Zeile\nzweite <b>Zeile</b>");
  QFontMetrics fm(label->font());
  dlg.show();
  EXPECT_GE(label->height(), 2 * fm.lineSpacing());
}

TEST_F(MessageDialogTest, ShowMessageDialogReturnsTheButtonPressed) {
  QTimer::singleShot(0, [] {
    auto* dlg = qobject_cast<MessageDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    QTest::mouseClick(dlg->ButtonFor(mrNo), Qt::LeftButton);
  });
  EXPECT_EQ(ShowMessageDialog("Weiter?", MsgDlgType::Confirmation, mbYes | mbNo), mrNo);
}

}  // namespace
}  // namespace nb
