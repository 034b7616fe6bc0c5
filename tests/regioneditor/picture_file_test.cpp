// The picture loader: bitmaps our decoder reads, the older header form left to Qt's reader,
// and bitmaps whose pixels are cut short.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <fstream>
#include <string>
#include <vector>

#include "platform/file_errors.h"
#include "regioneditor/picture_file.h"

namespace mw {
namespace {

using Bytes = std::vector<uint8_t>;

void Put(Bytes& b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A 24-bit bitmap, bottom-up, every pixel (x * 40, y * 60, 200) in blue, green, red order.
Bytes Bitmap24(int w, int h, bool coreHeader, int promisedW = 0, int promisedH = 0) {
  const uint32_t header = coreHeader ? 12 : 40;
  const uint32_t stride = (w * 3 + 3) / 4 * 4;
  Bytes b = {'B', 'M'};
  Put(b, 14 + header + stride * h, 4);
  Put(b, 0, 4);
  Put(b, 14 + header, 4);
  Put(b, header, 4);
  const int bw = promisedW ? promisedW : w, bh = promisedH ? promisedH : h;
  if (coreHeader) {
    Put(b, bw, 2), Put(b, bh, 2), Put(b, 1, 2), Put(b, 24, 2);
  } else {
    Put(b, bw, 4), Put(b, bh, 4), Put(b, 1, 2), Put(b, 24, 2);
    for (int i = 0; i < 6; ++i) Put(b, 0, 4);
  }
  for (int row = h - 1; row >= 0; --row) {
    for (int x = 0; x < w; ++x) b.push_back(200), b.push_back(row * 60), b.push_back(x * 40);
    for (uint32_t pad = w * 3; pad < stride; ++pad) b.push_back(0);
  }
  return b;
}

class PictureFile : public ::testing::Test {
 protected:
  QString Write(const Bytes& b) {
    const QString path = dir.filePath("p.bmp");
    std::ofstream(path.toStdString(), std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return path;
  }
  QTemporaryDir dir;
};

TEST_F(PictureFile, WholeBitmapsLoadWithTheirPixels) {
  for (bool core : {false, true}) {
    const QImage image = LoadBitmapFile(Write(Bitmap24(3, 2, core)));
    ASSERT_EQ(image.size(), QSize(3, 2)) << core;
    EXPECT_EQ(image.pixel(2, 1), qRgb(80, 60, 200)) << core;
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 200)) << core;
  }
}

TEST_F(PictureFile, PixelsCutShortAreNoBitmap) {
  Bytes coreCut = Bitmap24(3, 2, true);
  coreCut.pop_back();
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      // 78 bytes whose header promises 4096 x 4096 pixels.
      {"a large picture promised", Bitmap24(4, 2, false, 4096, 4096)},
      {"the core header's last byte missing", coreCut},
      {"more core rows promised", Bitmap24(3, 2, true, 3, 9)},
      {"a core header wider than 4096", Bitmap24(3, 2, true, 5000, 2)},
  };
  for (const Case& c : cases) {
    try {
      LoadBitmapFile(Write(c.bytes));
      ADD_FAILURE() << c.what << ": loaded";
    } catch (const nb::FileError& e) {
      EXPECT_STREQ(e.what(), "Bitmap ist ungültig") << c.what;
    }
  }
}

}  // namespace
}  // namespace mw
