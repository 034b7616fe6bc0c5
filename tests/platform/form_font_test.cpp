#include "platform/form_font.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QWidget>
#include <QXmlStreamReader>

#include "tests/support/qt_test_app.h"

namespace nb {
namespace {

class FormFontTest : public ::testing::Test {
 protected:
  void SetUp() override { test::QtApp(); }
};

TEST_F(FormFontTest, TheWindowsFacesAreTheInstalledOnes) {
  for (const char* face : {kFormFontFamily, "Arial"}) {
    SCOPED_TRACE(face);
    QFont font{QString::fromLatin1(face)};
    font.setPixelSize(kFormFontPixels);
    EXPECT_EQ(QFontInfo(font).family(), "Liberation Sans");
  }
  const QFontInfo form(FormFont());
  EXPECT_EQ(form.family(), "Liberation Sans");
  EXPECT_EQ(form.pixelSize(), kFormFontPixels);
}

// The font families a form names: in its font properties, its style sheets and its rich texts.
QSet<QString> FamiliesNamedIn(const QString& uiFile) {
  QFile f(uiFile);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << uiFile.toStdString();
  static const QRegularExpression kCss(QStringLiteral(R"(font-family\s*:\s*([^;}]+))"),
                                       QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression kFace(QStringLiteral(R"(\bface\s*=\s*["']([^"']+)["'])"),
                                        QRegularExpression::CaseInsensitiveOption);
  QSet<QString> families;
  const auto add = [&](const QString& list) {
    for (QString name : list.split(QLatin1Char(','))) {
      name = name.trimmed();
      if (name.size() >= 2 && (name.front() == '"' || name.front() == '\''))
        name = name.mid(1, name.size() - 2);
      if (!name.isEmpty()) families.insert(name);
    }
  };
  QXmlStreamReader xml(&f);
  QString element;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) element = xml.name().toString();
    if (!xml.isCharacters()) continue;
    const QString text = xml.text().toString();
    if (element == QLatin1String("family")) add(text);
    for (const QRegularExpression* re : {&kCss, &kFace})
      for (auto m = re->globalMatch(text); m.hasNext();) add(m.next().captured(1));
  }
  EXPECT_FALSE(xml.hasError()) << uiFile.toStdString() << ": " << xml.errorString().toStdString();
  return families;
}

// What the README says each Windows face is drawn in: "Installed (for "Windows"".
QMap<QString, QString> FontsTheReadmeLists() {
  QFile f(QStringLiteral(NB_SOURCE_DIR "/README.md"));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll()).simplified();
  static const QRegularExpression kPair(
      QStringLiteral(R"re(([A-Z][A-Za-z]*(?: [A-Z][A-Za-z]*)*) \(for "([^"]+)")re"));
  QMap<QString, QString> listed;
  for (auto m = kPair.globalMatch(text); m.hasNext();) {
    const auto match = m.next();
    listed[match.captured(2)] = match.captured(1);
  }
  return listed;
}

// Every family any form of either program names, and the face the forms are laid out in, is
// drawn in an installed font the README names for it, not in whatever the system falls back
// to (a thin DejaVu Sans for "Arial Black").
TEST_F(FormFontTest, EveryFamilyTheFormsNameIsAnInstalledFontTheReadmeLists) {
  QSet<QString> named{QString::fromLatin1(kFormFontFamily)};
  int forms = 0;
  QDirIterator it(QStringLiteral(NB_SOURCE_DIR), {QStringLiteral("*.ui")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString relative = path.mid(static_cast<qsizetype>(sizeof(NB_SOURCE_DIR)));
    if (relative.startsWith(QLatin1String("build")) || relative.startsWith(QLatin1Char('.')))
      continue;
    ++forms;
    named.unite(FamiliesNamedIn(path));
  }
  ASSERT_GT(forms, 0) << "no form found under " NB_SOURCE_DIR;
  EXPECT_TRUE(named.contains(QStringLiteral("Arial Black")));  // the end-of-game name field

  const QMap<QString, QString> listed = FontsTheReadmeLists();
  const QStringList installed = QFontDatabase::families();
  for (const QString& family : named) {
    SCOPED_TRACE(family.toStdString());
    ASSERT_TRUE(listed.contains(family)) << "the README names no font for it";
    const QString font = listed[family];
    ASSERT_TRUE(installed.contains(font)) << font.toStdString() << " is not installed";
    const QFontInfo seen{QFont(family)};
    const QFontInfo own{QFont(font)};
    EXPECT_EQ(seen.family().toStdString(), own.family().toStdString());
    EXPECT_EQ(seen.styleName().toStdString(), own.styleName().toStdString());
  }
}

TEST_F(FormFontTest, EveryWidgetStartsWithTheFormFont) {
  // Labels with a style sheet, as the status window's, take the application's font and not
  // their window's.
  QWidget window;
  auto* label = new QLabel("Letzte Aktion:", &window);
  label->setStyleSheet("color: #ffffff; background: transparent;");
  window.show();
  for (QWidget* w : {&window, static_cast<QWidget*>(label)}) {
    const QFontInfo info(w->font());
    EXPECT_EQ(info.family(), "Liberation Sans");
    EXPECT_EQ(info.pixelSize(), kFormFontPixels);
  }
}

}  // namespace
}  // namespace nb
