#include "platform/error_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>

#include "platform/message_dialog.h"
#include "platform/settings_store.h"
#include "tests/support/qt_test_app.h"

namespace nb {
namespace {

// What the next error box showed; it is closed with its OK button.
struct Shown {
  bool Seen = false;
  QString Text, Caption;
  QStringList Buttons;
  Shown() {
    QTimer::singleShot(0, [this] {
      auto* box = qobject_cast<MessageDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      Seen = true;
      Text = box->Text();
      Caption = box->windowTitle();
      for (QPushButton* b : box->Buttons()) Buttons << b->text();
      QTest::mouseClick(box->ButtonFor(mrOk), Qt::LeftButton);
    });
  }
};

// The game's box carries the application's name, the region editor's its own title.
TEST(ErrorBox, ShowsTheMessageUnderEachProgramsTitleWithAnOkButton) {
  test::QtApp();
  const QString appName = QGuiApplication::applicationDisplayName();
  struct Case {
    QString title;
    QString caption;
  };
  const Case cases[] = {{QString(), appName}, {QStringLiteral("Fehler"), QStringLiteral("Fehler")}};
  for (const Case& c : cases) {
    SetErrorBoxTitle(c.title);
    Shown shown;
    ShowErrorBox(std::runtime_error("Datei nicht gefunden"));
    EXPECT_EQ(shown.Text, "Datei nicht gefunden");
    EXPECT_EQ(shown.Caption, c.caption);
    EXPECT_EQ(shown.Buttons, QStringList{"OK"});
  }
  SetErrorBoxTitle(QString());
}

TEST(ErrorBox, AFailureThePlayerWasToldOfShowsNothingButACommandsFailureDoes) {
  test::QtApp();
  std::vector<QString> texts;
  SetErrorBoxHook([&texts](const QString& text) { texts.push_back(text); });
  ShowErrorBox(RegistryError("Fehler beim Setzen der Daten für 'Memory'", true));
  ShowErrorBox(RegistryError("Fehler beim Setzen der Daten für 'Velocity'"));
  Guarded(nullptr, [] { throw std::runtime_error("Die Datei enthält Fehler."); });
  bool ran = false;
  Guarded(nullptr, [&ran] { ran = true; });
  SetErrorBoxHook(nullptr);
  EXPECT_TRUE(ran);
  EXPECT_EQ(texts, (std::vector<QString>{"Fehler beim Setzen der Daten für 'Velocity'",
                                         "Die Datei enthält Fehler."}));
}

}  // namespace
}  // namespace nb
