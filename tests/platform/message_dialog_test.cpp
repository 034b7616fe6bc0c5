/*
 * Tests MessageDialog's buttons, captions, icons, results, Escape and Enter, its plain text and
 * its width rule, and ShowMessageDialog run modally. The width rule is tested twice:
 * LayOutMessageText is called directly with chosen screen widths, and real dialogs are sized
 * against the primary screen. The fixture's SetUp creates the shared Qt application before any
 * widget is built. The dialogs are German, so the expected labels and captions are German too.
 */
#include "platform/message_dialog.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "platform/form_font.h"
#include "tests/support/qt_test_app.h"

namespace nb {
namespace {

class MessageDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { test::QtApp(); }
};

// Button texts in the order Buttons() returns them, which the tests treat as the on-screen order.
QStringList Labels(const MessageDialog& dlg) {
  QStringList out;
  for (QPushButton* b : dlg.Buttons()) out << b->text();
  return out;
}

TEST_F(MessageDialogTest, AllFourButtonsInOrderWithTheirLabels) {
  // The flags are given in reverse, yet the labels come out as Ja, Nein, OK, Abbrechen, so the
  // dialog fixes the order.
  MessageDialog dlg("Frage", MsgDlgType::Confirmation, mbCancel | mbOK | mbNo | mbYes);
  dlg.show();
  EXPECT_EQ(Labels(dlg), (QStringList{"&Ja", "&Nein", "OK", "Abbrechen"}));
  // Left to right on the screen as well.
  const auto buttons = dlg.Buttons();
  // After show() has laid them out, each button's right edge lies left of the next one's left
  // edge, so they don't overlap.
  for (int i = 1; i < buttons.size(); ++i)
    EXPECT_LT(buttons[i - 1]->geometry().right(), buttons[i]->geometry().left());
}

TEST_F(MessageDialogTest, OnlyTheRequestedButtonsAppear) {
  EXPECT_EQ(Labels(MessageDialog("x", MsgDlgType::Confirmation, mbYes | mbNo)),
            (QStringList{"&Ja", "&Nein"}));
  EXPECT_EQ(Labels(MessageDialog("x", MsgDlgType::Warning, mbOK | mbCancel)),
            (QStringList{"OK", "Abbrechen"}));
  EXPECT_EQ(Labels(MessageDialog("x", MsgDlgType::Error, mbOK)), QStringList{"OK"});
  // An empty button set still yields an OK button.
  EXPECT_EQ(Labels(MessageDialog("x", MsgDlgType::Error, 0)), QStringList{"OK"});
}

struct KindCase {
  MsgDlgType Kind;
  const char* Caption;
};
// Lets gtest name each parameter by its caption in test names and failure output.
void PrintTo(const KindCase& c, std::ostream* os) {
  *os << c.Caption;
}

class MessageDialogKindTest : public MessageDialogTest,
                              public ::testing::WithParamInterface<KindCase> {};

TEST_P(MessageDialogKindTest, CaptionAndIcon) {
  MessageDialog dlg("Text", GetParam().Kind, mbOK);
  EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8(GetParam().Caption));
  // The icon label is found by the object name "Image" and must carry a pixmap for every kind.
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
  // A fresh dialog for each result, because clicking a button closes the dialog.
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

// Escape and Enter each get their own dialog, since the first key press closes it.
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

// Yes|No gives No on Escape. Any set with Cancel gives Cancel, and OK alone gives OK. Enter gives
// Yes when it is offered, otherwise OK.
INSTANTIATE_TEST_SUITE_P(Sets, MessageDialogKeyTest,
                         ::testing::Values(EscapeCase{mbYes | mbNo, mrNo, mrYes},
                                           EscapeCase{mbOK | mbCancel, mrCancel, mrOk},
                                           EscapeCase{mbOK, mrOk, mrOk},
                                           EscapeCase{mbYes | mbNo | mbCancel, mrCancel, mrYes}));

TEST_F(MessageDialogTest, TextIsPlainAndLineFeedsStartNewLines) {
  MessageDialog dlg("Erste Zeile\nzweite <b>Zeile</b>", MsgDlgType::Warning, mbOK);
  auto* label = dlg.findChild<QLabel*>("Message");
  ASSERT_NE(label, nullptr);
  // Markup is shown literally, and Text() returns the string unchanged, tags and line feed
  // included.
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  EXPECT_EQ(dlg.Text(), "Erste Zeile\nzweite <b>Zeile</b>");
  QFontMetrics fm(label->font());
  dlg.show();
  // A height of two line spacings shows that the "\n" broke the line.
  EXPECT_GE(label->height(), 2 * fm.lineSpacing());
}

// The save point's warning: three lines that a box on a common screen shows whole.
constexpr char kThreeLines[] =
    "Diese Aktion wird das laufende Spiel beenden und den Rückgängig-Speicher löschen.\n"
    "Das gespeicherte Spiel kann fortgesetzt werden, aber die Zeit läuft nicht mehr und\n"
    "für dieses Spiel gibt es keine Wertung.";

// Width of the widest "\n"-separated line, which is the width LayOutMessageText should settle on
// when nothing wraps.
int WidestLine(const QFontMetrics& fm, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split('\n'))
    widest = std::max(widest, fm.horizontalAdvance(line));
  return widest;
}

TEST_F(MessageDialogTest, TheTextIsAsWideAsItsLongestLineUpToHalfTheScreen) {
  const QFontMetrics fm(FormFont());
  const QString text = QString::fromUtf8(kThreeLines);
  const int widest = WidestLine(fm, text);
  // At all three widths the text stays unwrapped at its widest line, so that line must fit within
  // half of 1024.
  for (int screen : {1024, 1280, 1920}) {
    SCOPED_TRACE(screen);
    const MessageTextLayout layout = LayOutMessageText(fm, text, screen);
    EXPECT_FALSE(layout.Wrap);
    EXPECT_EQ(layout.Width, widest);
  }
  // Half of 2*widest-2 is widest-1, one pixel short of the longest line. It wraps at exactly that
  // half, while 2*widest leaves exactly enough room.
  const MessageTextLayout narrow = LayOutMessageText(fm, text, 2 * widest - 2);
  EXPECT_TRUE(narrow.Wrap);
  EXPECT_EQ(narrow.Width, widest - 1);
  EXPECT_FALSE(LayOutMessageText(fm, text, 2 * widest).Wrap);
  // A single short line is exactly as wide as its own advance.
  EXPECT_EQ(LayOutMessageText(fm, "OK", 1024).Width, fm.horizontalAdvance("OK"));
}

TEST_F(MessageDialogTest, LinesThatFitTheScreenStayWhole) {
  const int limit = QGuiApplication::primaryScreen()->geometry().width() / 2;
  // Two lines of whole words, the first just narrower than the limit.
  QFontMetrics fm(QApplication::font());
  QString first = "Wort";
  while (fm.horizontalAdvance(first + " Wort") < limit) first += " Wort";
  const QString text = first + "\nund";
  MessageDialog dlg(text, MsgDlgType::Warning, mbOK | mbCancel);
  dlg.show();
  auto* label = dlg.findChild<QLabel*>("Message");
  ASSERT_NE(label, nullptr);
  // Re-measure with the label's font, which the dialog may set differently from the application
  // font used to build the line.
  fm = QFontMetrics(label->font());
  EXPECT_FALSE(label->wordWrap());
  EXPECT_GE(label->width(), fm.horizontalAdvance(first));
  // Fewer than three line spacings means two lines with neither broken.
  EXPECT_LT(label->height(), 3 * fm.lineSpacing());  // two lines, none broken
}

TEST_F(MessageDialogTest, ALineWiderThanHalfTheScreenWraps) {
  const int screen = QGuiApplication::primaryScreen()->geometry().width();
  QString line = "Wort";
  QFontMetrics fm(QApplication::font());
  while (fm.horizontalAdvance(line) < screen) line += " Wort";
  MessageDialog dlg(line, MsgDlgType::Error, mbOK);
  dlg.show();
  auto* label = dlg.findChild<QLabel*>("Message");
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->wordWrap());
  // A wrapped label is exactly half the screen wide, and the dialog stays narrower than the
  // screen.
  EXPECT_EQ(label->width(), screen / 2);
  EXPECT_GE(label->height(), 2 * QFontMetrics(label->font()).lineSpacing());
  EXPECT_LT(dlg.width(), screen);
}

TEST_F(MessageDialogTest, ShowMessageDialogReturnsTheButtonPressed) {
  // A zero-delay timer fires inside ShowMessageDialog's modal loop. It finds the modal dialog and
  // clicks No.
  QTimer::singleShot(0, [] {
    auto* dlg = qobject_cast<MessageDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    QTest::mouseClick(dlg->ButtonFor(mrNo), Qt::LeftButton);
  });
  // ShowMessageDialog blocks until the click and returns the clicked button's result.
  EXPECT_EQ(ShowMessageDialog("Weiter?", MsgDlgType::Confirmation, mbYes | mbNo), mrNo);
}

}  // namespace
}  // namespace nb
