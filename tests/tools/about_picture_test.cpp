// The committed about picture shows the program's version.
#include "tools/helppics/about_picture.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include "foundation/file_version.h"

namespace nb {
namespace {

QGuiApplication& App() {
  static int argc = 1;
  static char name[] = "about-picture-test";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
  return app;
}

// How many pixels of the two pictures' version lines differ by more than a few levels.
int DifferentPixels(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = kAboutVersionLine.top(); y <= kAboutVersionLine.bottom(); ++y)
    for (int x = kAboutVersionLine.left(); x <= kAboutVersionLine.right(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) > 6 || std::abs(qGreen(p) - qGreen(q)) > 6 ||
          std::abs(qBlue(p) - qBlue(q)) > 6)
        ++n;
    }
  return n;
}

TEST(AboutPicture, TheCommittedPictureShowsTheProgramsVersion) {
  App();
  const QImage committed(QStringLiteral(NB_RESOURCES_DIR "/bitmaps/199.bmp"));
  ASSERT_EQ(committed.size(), QSize(kAboutWidth, kAboutHeight));
  const QPixmap texture =
      QPixmap::fromImage(QImage(QStringLiteral(NB_RESOURCES_DIR "/bitmaps/120.bmp")));
  ASSERT_FALSE(texture.isNull());
  // The window's picture stands above the version line; any will do.
  QImage window(1012, 695, QImage::Format_RGB32);
  window.fill(Qt::gray);
  const QString version = QString::fromStdString(GetVersionInfoString(2));
  ASSERT_FALSE(version.isEmpty());

  const QImage withVersion = AboutPicture(window, texture, version);
  const QImage withoutVersion = AboutPicture(window, texture, QString());
  ASSERT_GT(DifferentPixels(withVersion, withoutVersion), 50);
  EXPECT_LT(DifferentPixels(committed, withVersion), 20);
}

}  // namespace
}  // namespace nb
