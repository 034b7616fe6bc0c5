// The status window's animated icons and the dialog texture, as the program loads them.
#include <QImage>
#include <QImageReader>
#include <QMovie>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "skin_test_util.h"

namespace {

const std::string kRes = NB_RESOURCES_DIR;

struct IconCase {
  const char* file;
  int frames;
};

void PrintTo(const IconCase& c, std::ostream* os) {
  *os << c.file;
}

class StatusIcon : public ::testing::TestWithParam<IconCase> {};

TEST_P(StatusIcon, PlaysInQMovieWithItsFrames) {
  skintest::App();
  const IconCase c = GetParam();
  QMovie movie(QString::fromStdString(kRes + "/icons/" + c.file));
  ASSERT_TRUE(movie.isValid()) << c.file;
  EXPECT_EQ(movie.frameCount(), c.frames);
  for (int f = 0; f < c.frames; ++f) {
    ASSERT_TRUE(movie.jumpToFrame(f)) << "frame " << f;
    const QImage img = movie.currentImage();
    ASSERT_EQ(img.size(), QSize(22, 22)) << "frame " << f;
    // A picture, not an empty frame: a good share of opaque pixels.
    int opaque = 0;
    for (int y = 0; y < 22; ++y) {
      for (int x = 0; x < 22; ++x) opaque += qAlpha(img.pixel(x, y)) == 255;
    }
    EXPECT_GT(opaque, 22 * 22 / 3) << "frame " << f;
    // The corners stay transparent so the bar shows round the icon.
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0) << "frame " << f;
  }
  // The stored frame delays (QMovie's own delay shrinks by the time spent decoding).
  QImageReader reader(QString::fromStdString(kRes + "/icons/" + c.file));
  for (int f = 0; f < c.frames; ++f) {
    ASSERT_FALSE(reader.read().isNull()) << "frame " << f;
    EXPECT_EQ(reader.nextImageDelay(), 100) << "frame " << f;
  }
  // Neighbouring frames differ: the animation moves, the modes can be told apart.
  for (int f = 0; f + 1 < c.frames; ++f) {
    movie.jumpToFrame(f);
    const QImage a = movie.currentImage().convertToFormat(QImage::Format_ARGB32);
    movie.jumpToFrame(f + 1);
    const QImage b = movie.currentImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_NE(a, b) << "frames " << f << " and " << f + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Icons, StatusIcon,
                         ::testing::Values(IconCase{"started.gif", 3}, IconCase{"running.gif", 12},
                                           IconCase{"inputmode.gif", 5},
                                           IconCase{"smilies.gif", 3}),
                         [](const auto& info) {
                           std::string n = info.param.file;
                           return n.substr(0, n.find('.'));
                         });

TEST(DialogTexture, IsASmallSeamlessQuietTile) {
  skintest::App();
  const auto file = skintest::ReadBytes(kRes + "/bitmaps/120.bmp");
  ASSERT_GE(file.size(), 54u);
  EXPECT_EQ(skintest::U16(file, 28), 24);
  const QImage img(QString::fromStdString(kRes + "/bitmaps/120.bmp"));
  ASSERT_FALSE(img.isNull());
  ASSERT_EQ(img.width(), img.height());
  EXPECT_TRUE(img.width() == 64 || img.width() == 128);
  const int n = img.width();
  double sum = 0, sumSq = 0;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const double g = qGray(img.pixel(x, y));
      sum += g;
      sumSq += g * g;
    }
  }
  const double mean = sum / (n * n);
  const double deviation = std::sqrt(sumSq / (n * n) - mean * mean);
  // Light and calm, so dark text stays readable on it.
  EXPECT_GT(mean, 190);
  EXPECT_LT(deviation, 8);
  // Across the tile's edges the texture changes no more than between neighbouring pixels.
  auto step = [&](int x0, int y0, int x1, int y1) {
    return std::abs(qGray(img.pixel(x0, y0)) - qGray(img.pixel(x1, y1)));
  };
  double inner = 0, seamX = 0, seamY = 0;
  for (int i = 0; i < n; ++i) {
    inner += step(n / 2, i, n / 2 + 1, i) + step(i, n / 2, i, n / 2 + 1);
    seamX += step(n - 1, i, 0, i);
    seamY += step(i, n - 1, i, 0);
  }
  EXPECT_LT(seamX, inner);
  EXPECT_LT(seamY, inner);
}

}  // namespace
