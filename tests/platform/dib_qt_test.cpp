// The fixture bitmaps read by an independent BMP reader (Qt's) must show the source images
// too; otherwise the fixture writer and our decoder could share one misreading of the format.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <string>

#include "fixtures/fixture_images.h"

namespace nb {
namespace {

TEST(DibFixtureFiles, QtReadsTheSourceImages) {
  for (const auto& src : fixtures::Images()) {
    SCOPED_TRACE(src.File);
    QImage img(QString::fromStdString(std::string(NB_PE_FIXTURE_DIR) + "/" + src.File), "BMP");
    ASSERT_FALSE(img.isNull());
    ASSERT_EQ(img.width(), src.Width);
    ASSERT_EQ(img.height(), src.Height);
    // Qt widens channels of fewer than 8 bits in its own way.
    const int tolerance = src.BitCount == 16 ? 8 : 0;
    // Qt leaves the pixels a run-length stream skips undefined; ours keep colour 0.
    const bool rle = src.Enc == fixtures::Encoding::Rle8 || src.Enc == fixtures::Encoding::Rle4;
    int wrong = 0;
    for (int32_t y = 0; y < src.Height; ++y)
      for (int32_t x = 0; x < src.Width; ++x) {
        if (rle && src.Source(x, y) == 0) continue;
        QRgb got = img.pixel(x, y);
        uint32_t want = fixtures::ExpectedColor(src, x, y);
        bool same = std::abs(qRed(got) - int((want >> 16) & 255)) <= tolerance &&
                    std::abs(qGreen(got) - int((want >> 8) & 255)) <= tolerance &&
                    std::abs(qBlue(got) - int(want & 255)) <= tolerance;
        if (!same && ++wrong <= 3)
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << got
                        << ", expected " << want;
      }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
}  // namespace nb
