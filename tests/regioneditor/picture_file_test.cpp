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

// Appends v as a little-endian number of the given byte count and drops any higher bits, so Put(b,
// 0x1234, 2) pushes 0x34 and then 0x12.
void Put(Bytes& b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A 24-bit bitmap, bottom-up, every pixel (x * 40, y * 60, 200) in blue, green, red order.
Bytes Bitmap24(int w, int h, bool coreHeader, int promisedW = 0, int promisedH = 0) {
  // The 12-byte core header stores 16-bit sizes, and the 40-byte info header stores 32-bit sizes
  // followed by six more fields.
  const uint32_t header = coreHeader ? 12 : 40;
  // Rows are padded to a multiple of 4 bytes: for w = 3, that is 9 bytes of pixels rounded up to a
  // stride of 12.
  const uint32_t stride = (w * 3 + 3) / 4 * 4;
  Bytes b = {'B', 'M'};
  // The file size counts the real rows, not the promised ones; a whole 3 x 2 bitmap with an info
  // header is 14 + 40 + 24 = 78 bytes.
  Put(b, 14 + header + stride * h, 4);
  Put(b, 0, 4);
  // The pixels start directly behind the headers, because a 24-bit bitmap has no colour table.
  Put(b, 14 + header, 4);
  Put(b, header, 4);
  // The header can promise a size that differs from the pixels actually written, which lets a test
  // make a file claim more pixels than it holds.
  const int bw = promisedW ? promisedW : w, bh = promisedH ? promisedH : h;
  if (coreHeader) {
    Put(b, bw, 2), Put(b, bh, 2), Put(b, 1, 2), Put(b, 24, 2);
  } else {
    Put(b, bw, 4), Put(b, bh, 4), Put(b, 1, 2), Put(b, 24, 2);
    // Compression, image size, both resolutions, colours used and colours important are all
    // written as zero.
    for (int i = 0; i < 6; ++i) Put(b, 0, 4);
  }
  // Rows are written from the bottom one up, so image.pixel(x, y) reads (x * 40, y * 60, 200); for
  // example, pixel (2, 1) is qRgb(80, 60, 200).
  for (int row = h - 1; row >= 0; --row) {
    for (int x = 0; x < w; ++x) b.push_back(200), b.push_back(row * 60), b.push_back(x * 40);
    // For w = 3, each row gets 3 zero bytes of padding.
    for (uint32_t pad = w * 3; pad < stride; ++pad) b.push_back(0);
  }
  return b;
}

// Byte offset of the pixel-offset field: it follows the 2-byte "BM" and the 4-byte size and
// reserved fields.
constexpr size_t kOffBitsAt = 10;

uint32_t Get32(const Bytes& b, size_t at) {
  // The top byte is widened before the shift so that bit 31 is not shifted into a signed int.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}
void Set32(Bytes& b, size_t at, uint32_t v) {
  // Overwrites in place, so b must already hold at least at + 4 bytes.
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The same bitmap with Gap bytes before its pixels, and the file header saying so, as writers
// that align the pixels or keep a colour profile there write it.
Bytes WithGap(Bytes b, size_t gap) {
  const uint32_t offBits = Get32(b, kOffBitsAt);
  // The 0xA5 filler is not zero, so reading these bytes as pixels would change the image.
  b.insert(b.begin() + offBits, gap, 0xA5);
  Set32(b, kOffBitsAt, static_cast<uint32_t>(offBits + gap));
  // The file size field is kept equal to the new length.
  Set32(b, 2, static_cast<uint32_t>(b.size()));
  return b;
}

// A 4 x 2 bitmap of 8 bits with a table of 3 colours: row 0 (the top) 0 1 2 0, row 1 2 2 1 0.
Bytes Bitmap8() {
  Bytes b = {'B', 'M'};
  Put(b, 0, 4), Put(b, 0, 4), Put(b, 14 + 40 + 3 * 4, 4);
  Put(b, 40, 4), Put(b, 4, 4), Put(b, 2, 4), Put(b, 1, 2), Put(b, 8, 2);
  // The image size is 8 bytes, 4 per row with no padding, and 3 colours are used.
  Put(b, 0, 4), Put(b, 8, 4), Put(b, 0, 4), Put(b, 0, 4), Put(b, 3, 4), Put(b, 0, 4);
  // Each table entry is read as 0x00RRGGBB, so index 1 is red and index 2 is green.
  for (uint32_t c : {0x000000u, 0xFF0000u, 0x00FF00u}) Put(b, c, 4);
  // The bottom row 2 2 1 0 comes first, so pixel (1, 0) is red and pixel (0, 1) is green.
  for (uint8_t i : {2, 2, 1, 0, 0, 1, 2, 0}) b.push_back(i);
  Set32(b, 2, static_cast<uint32_t>(b.size()));
  return b;
}

class PictureFile : public ::testing::Test {
 protected:
  // Every call overwrites the same p.bmp, so each file must be read before the next Write.
  QString Write(const Bytes& b) {
    const QString path = dir.filePath("p.bmp");
    std::ofstream(path.toStdString(), std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return path;
  }
  QTemporaryDir dir;
};

// Both header forms load, with the pixels right behind the headers and therefore no gap.
TEST_F(PictureFile, WholeBitmapsLoadWithTheirPixels) {
  for (bool core : {false, true}) {
    const BitmapFile file = ReadBitmapFile(Write(Bitmap24(3, 2, core)));
    const QImage& image = file.Image;
    EXPECT_FALSE(file.PixelGap) << core;
    ASSERT_EQ(image.size(), QSize(3, 2)) << core;
    EXPECT_EQ(image.pixel(2, 1), qRgb(80, 60, 200)) << core;
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 200)) << core;
  }
}

TEST_F(PictureFile, PixelsCutShortAreNoBitmap) {
  Bytes coreCut = Bitmap24(3, 2, true);
  // Drops one padding byte of the last row, so even a missing padding byte counts as pixels cut
  // short.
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
      ReadBitmapFile(Write(c.bytes));
      ADD_FAILURE() << c.what << ": loaded";
    } catch (const nb::FileError& e) {
      EXPECT_STREQ(e.what(), "Bitmap ist ungültig") << c.what;
    }
  }
}

// The pixels are taken where the file header says, also when the writer left bytes between the
// colour table and them.
TEST_F(PictureFile, PixelsAreReadWhereTheHeaderSays) {
  const QImage plain24 = ReadBitmapFile(Write(Bitmap24(3, 2, false))).Image;
  const QImage plain8 = ReadBitmapFile(Write(Bitmap8())).Image;
  ASSERT_EQ(plain8.pixel(1, 0), qRgb(255, 0, 0));
  ASSERT_EQ(plain8.pixel(0, 1), qRgb(0, 255, 0));
  struct Case {
    const char* what;
    Bytes bytes;
    // The cases borrow their expected images instead of copying them.
    const QImage& expected;
  } cases[] = {
      {"24 bits, pixels aligned to 4 more bytes", WithGap(Bitmap24(3, 2, false), 4), plain24},
      {"24 bits, a colour profile's 84 bytes before the pixels", WithGap(Bitmap24(3, 2, false), 84),
       plain24},
      {"8 bits, 2 bytes behind the colour table", WithGap(Bitmap8(), 2), plain8},
      {"the older header form with a gap", WithGap(Bitmap24(3, 2, true), 6),
       ReadBitmapFile(Write(Bitmap24(3, 2, true))).Image},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const BitmapFile file = ReadBitmapFile(Write(c.bytes));
    EXPECT_EQ(file.Image, c.expected);
    // A skin would show it shifted.
    EXPECT_TRUE(file.PixelGap);
  }
}

// Offsets 0, 14 and 30 all point into the headers; the loader then takes the pixels behind the
// colour table at 66 and reports no gap.
TEST_F(PictureFile, AnOffsetIntoTheHeadersReadsThePixelsBehindTheTable) {
  for (uint32_t offBits : {0u, 14u, 30u}) {
    Bytes b = Bitmap8();
    Set32(b, kOffBitsAt, offBits);
    const BitmapFile file = ReadBitmapFile(Write(b));
    EXPECT_EQ(file.Image, ReadBitmapFile(Write(Bitmap8())).Image) << offBits;
    EXPECT_FALSE(file.PixelGap) << offBits;
  }
}

TEST_F(PictureFile, PixelsOutsideTheFileAreNoBitmap) {
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"the offset at the end", Bitmap24(3, 2, false)},
      {"the offset far past the end", Bitmap24(3, 2, false)},
      {"the pixels running past the end", Bitmap24(3, 2, false)},
      {"8 bits, the offset past the end", Bitmap8()},
  };
  // The offset equals the file size, which leaves no pixel bytes at all.
  Set32(cases[0].bytes, kOffBitsAt, static_cast<uint32_t>(cases[0].bytes.size()));
  Set32(cases[1].bytes, kOffBitsAt, 0xFFFFFF00u);
  // Moving the offset 2 bytes later pushes the last 2 pixel bytes past the end of the file.
  Set32(cases[2].bytes, kOffBitsAt, Get32(cases[2].bytes, kOffBitsAt) + 2);
  Set32(cases[3].bytes, kOffBitsAt, static_cast<uint32_t>(cases[3].bytes.size() + 1));
  for (const Case& c : cases) {
    try {
      ReadBitmapFile(Write(c.bytes));
      ADD_FAILURE() << c.what << ": loaded";
    } catch (const nb::FileError& e) {
      EXPECT_STREQ(e.what(), "Bitmap ist ungültig") << c.what;
    }
  }
}

}  // namespace
}  // namespace mw
