// The committed built-in skin: its tables against the layout rules, the action mask against
// the tables, and the two state pictures against each other.
#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "skin_test_util.h"

using skintest::ReadBytes;
using skintest::Rect;
using skintest::RectAt;
using skintest::U16;
using skintest::U32;

namespace {

// Every path below is built from this root: the tables live as rcdata/<n>.bin and the pictures as
// bitmaps/<n>.bmp.
const std::string kRes = NB_RESOURCES_DIR;

// Reads RCDATA table n as the raw bytes of its committed file; for example, RcData(103) reads the
// LCD layout from rcdata/103.bin.
std::vector<uint8_t> RcData(int n) {
  return ReadBytes(kRes + "/rcdata/" + std::to_string(n) + ".bin");
}

// The layout rules, written out independently of the generator.
int KeyRule(int e) {
  // Keys come in four runs with gaps between them. Elements 0..35 keep their index, 36..44 map to
  // 50..58, the fields 45..125 map to 100..180, and 126..128 map to 200..202. For example, element
  // 46 gets 101. No key reaches 255, which the mask keeps for "no element".
  if (e < 36) return e;
  if (e < 45) return 50 + e - 36;
  if (e < 126) return 100 + e - 45;
  return 200 + e - 126;
}

Rect ElementRule(int e) {
  // Elements 0..26 form three 3 x 3 groups of 40-pixel buttons on a 48-pixel pitch, each group 207
  // pixels below the one before. For example, e = 13 gives g = 1 and k = 4, so the rectangle is
  // {93, 355, 40, 40}.
  if (e < 27) {
    const int g = e / 9, k = e % 9;
    return {45 + 48 * (k % 3), 100 + 207 * g + 48 * (k / 3), 40, 40};
  }
  // Elements 27..35 form one more 3 x 3 block of 40-pixel buttons on the same 48-pixel pitch.
  if (e < 36) {
    const int k = e - 27;
    return {831 + 48 * (k % 3), 514 + 48 * (k / 3), 40, 40};
  }
  // Elements 36..44 form a 3 x 3 block of 54 x 65 buttons on a 61 x 72 pitch.
  if (e < 45) {
    const int k = e - 36;
    return {811 + 61 * (k % 3), 251 + 72 * (k / 3), 54, 65};
  }
  // Elements 45..125 are the 81 board fields in row-major order, 60 pixels each. An extra 10-pixel
  // gap follows every third column and an extra 11-pixel gap every third row. For example, e = 125
  // (r = 8, c = 8) gives x = 225 + 480 + 20 = 725 and y = 93 + 480 + 22 = 595, the corner the
  // table test checks.
  if (e < 126) {
    const int r = (e - 45) / 9, c = (e - 45) % 9;
    return {225 + 60 * c + 10 * (c / 3), 93 + 60 * r + 11 * (r / 3), 60, 60};
  }
  // The last three elements sit in the top strip; any index from 128 on gets the 128 x 23
  // rectangle.
  if (e == 126) return {8, 8, 23, 23};
  if (e == 127) return {33, 8, 23, 23};
  return {62, 8, 128, 23};
}

// A field's text rectangle starts 6 pixels in from the field's top-left corner and is 50 x 50,
// which leaves a 4-pixel margin on the right and bottom. Field 0 gives {231, 99, 50, 50}.
Rect FieldTextRule(int f) {
  const Rect r = ElementRule(45 + f);
  return {r.x + 6, r.y + 6, 50, 50};
}

// Where a click finds element e: a field's key covers only its text rectangle.
Rect KeyArea(int e) {
  return (e >= 45 && e < 126) ? FieldTextRule(e - 45) : ElementRule(e);
}

TEST(BuiltInSkinTables, SizesAreExactAndThereIsNoSubtractList) {
  // The sizes follow from the records: 129 two-byte keys make 258 bytes, 129 eight-byte rectangles
  // make 1032, and 81 text rectangles make 648.
  const std::pair<int, size_t> sizes[] = {{100, 258}, {101, 1032}, {102, 648},
                                          {103, 228}, {104, 240},  {105, 146}};
  for (auto [n, size] : sizes) EXPECT_EQ(RcData(n).size(), size) << "RCDATA " << n;
  // The subtract list would be RCDATA 106; the built-in skin carries only the add outline.
  EXPECT_FALSE(std::filesystem::exists(kRes + "/rcdata/106.bin"));
}

TEST(BuiltInSkinTables, KeysRectanglesAndTextRectanglesFollowTheRules) {
  const auto keys = RcData(100), rects = RcData(101), text = RcData(102);
  ASSERT_EQ(keys.size(), 258u);
  ASSERT_EQ(rects.size(), 1032u);
  ASSERT_EQ(text.size(), 648u);
  // Each key is the 16-bit word at byte 2e, and each rectangle is the entry e read by RectAt.
  for (int e = 0; e < 129; ++e) {
    EXPECT_EQ(U16(keys, 2 * e), KeyRule(e)) << "key of element " << e;
    EXPECT_EQ(RectAt(rects, e), ElementRule(e)) << "rectangle of element " << e;
  }
  for (int f = 0; f < 81; ++f) EXPECT_EQ(RectAt(text, f), FieldTextRule(f)) << "field " << f;
  // Fixed corner values pin down the rules themselves, so the same slip in both a rule and the
  // table still fails.
  EXPECT_EQ(RectAt(rects, 45), (Rect{225, 93, 60, 60}));
  EXPECT_EQ(RectAt(rects, 125), (Rect{725, 595, 60, 60}));
  EXPECT_EQ(RectAt(text, 0), (Rect{231, 99, 50, 50}));
}

TEST(BuiltInSkinTables, LcdLayoutAndColours) {
  const auto lcd = RcData(103);
  ASSERT_EQ(lcd.size(), 228u);
  // Twelve display positions; positions 1, 4 and 7 are narrow 3-pixel ones between the 15-pixel
  // cells.
  const int posX[12] = {823, 838, 841, 856, 871, 874, 889, 904, 907, 930, 945, 960};
  for (int p = 0; p < 12; ++p) {
    const int w = (p == 1 || p == 4 || p == 7) ? 3 : 15;
    EXPECT_EQ(RectAt(lcd, p), (Rect{posX[p], 211, w, 25})) << "position " << p;
  }
  // Glyph entries 12..25 begin with the ten digits side by side on a 15-pixel pitch from x = 820.
  // Digit 9 therefore lies at 955, and the "-" glyph follows at 970.
  for (int d = 0; d < 10; ++d) EXPECT_EQ(RectAt(lcd, 12 + d), (Rect{820 + 15 * d, 211, 15, 25}));
  EXPECT_EQ(RectAt(lcd, 12 + 10), (Rect{970, 211, 15, 25}));  // "-"
  EXPECT_EQ(RectAt(lcd, 12 + 11), (Rect{985, 211, 3, 25}));   // ":"
  EXPECT_EQ(RectAt(lcd, 12 + 12), (Rect{988, 211, 3, 25}));   // ","
  EXPECT_EQ(RectAt(lcd, 12 + 13), (Rect{991, 211, 3, 25}));   // blank
  // 0x00BBGGRR, red in the lowest byte.
  const uint32_t colours[5] = {0x0085B8BD, 0x00FF0000, 0x000000CC, 0x000090FF, 0x000000FF};
  // The five colours follow the 26 rectangles, starting at byte 208 (26 x 8) and ending at 228,
  // the table size. Colour 0 is the LCD background checked further down as qRgb(0xBD, 0xB8, 0x85).
  for (int i = 0; i < 5; ++i) EXPECT_EQ(U32(lcd, 208 + 4 * i), colours[i]) << "colour " << i;
}

TEST(BuiltInSkinTables, Indicators) {
  const auto ind = RcData(104);
  ASSERT_EQ(ind.size(), 240u);
  // Entries 0..8 are 6 x 116 vertical strips, 9..17 are horizontal strips and 18..26 are 32 x 32
  // squares. Each set steps 8 pixels within a group of three and 36 pixels between groups. For
  // example, k = 4 puts its vertical strip at x = 852 + 8 + 36 = 896. The pictures 27..29 complete
  // 30 entries of 8 bytes, the 240-byte table.
  for (int k = 0; k < 9; ++k) {
    EXPECT_EQ(RectAt(ind, k), (Rect{852 + 8 * (k % 3) + 36 * (k / 3), 65, 6, 116}));
    EXPECT_EQ(RectAt(ind, 9 + k), (Rect{841, 76 + 8 * (k % 3) + 36 * (k / 3), 116, 6}));
    EXPECT_EQ(RectAt(ind, 18 + k), (Rect{847 + 36 * (k % 3), 71 + 36 * (k / 3), 32, 32}));
  }
  EXPECT_EQ(RectAt(ind, 27), (Rect{833, 65, 6, 116}));
  EXPECT_EQ(RectAt(ind, 28), (Rect{841, 57, 116, 6}));
  EXPECT_EQ(RectAt(ind, 29), (Rect{847, 71, 32, 32}));
}

TEST(BuiltInSkinTables, WindowPolygonIsTheThirtySixPointOutline) {
  const int pts[36][2] = {{8, 0},      {198, 0},  {202, 3},  {205, 11}, {205, 20},   {207, 23},
                          {213, 26},   {342, 26}, {347, 24}, {350, 19}, {350, 7},    {352, 3},
                          {358, 0},    {654, 0},  {658, 3},  {661, 9},  {661, 20},   {663, 23},
                          {668, 26},   {798, 26}, {803, 24}, {806, 17}, {806, 7},    {809, 2},
                          {813, 0},    {1005, 0}, {1009, 3}, {1012, 9}, {1012, 684}, {1008, 691},
                          {1001, 695}, {11, 695}, {4, 692},  {0, 686},  {0, 6},      {3, 2}};
  // The 36 points take two 16-bit words each, 144 bytes in all, and the 0xFFFF terminator at byte
  // 144 brings the table to 146 bytes.
  const auto poly = RcData(105);
  ASSERT_EQ(poly.size(), 146u);
  for (int i = 0; i < 36; ++i) {
    EXPECT_EQ(U16(poly, 4 * i), pts[i][0]) << "x of point " << i;
    EXPECT_EQ(U16(poly, 4 * i + 2), pts[i][1]) << "y of point " << i;
  }
  EXPECT_EQ(U16(poly, 144), 0xFFFF);
}

// ---- the action mask ----

class BuiltInMask : public ::testing::Test {
 protected:
  // The raw bytes serve for the header fields and the decoded QImage for pixel values. The 54
  // bytes are the 14-byte file header plus the 40-byte info header.
  void SetUp() override {
    skintest::App();
    file_ = ReadBytes(kRes + "/bitmaps/102.bmp");
    ASSERT_GE(file_.size(), 54u);
    image_ = QImage(QString::fromStdString(kRes + "/bitmaps/102.bmp"));
    ASSERT_FALSE(image_.isNull());
  }
  // The mask carries each key in the red channel.
  int Red(int x, int y) const { return qRed(image_.pixel(x, y)); }
  std::vector<uint8_t> file_;
  QImage image_;
};

TEST_F(BuiltInMask, IsRunLengthEncodedEightBitWithKeyPalette) {
  EXPECT_EQ(file_[0], 'B');
  EXPECT_EQ(file_[1], 'M');
  EXPECT_EQ(U32(file_, 14), 40u);                            // BITMAPINFOHEADER
  EXPECT_EQ(U32(file_, 18), 1012u);                          // width
  EXPECT_EQ(U32(file_, 22), 695u);                           // height, bottom-up
  EXPECT_EQ(U16(file_, 28), 8);                              // bits per pixel
  EXPECT_EQ(U32(file_, 30), 1u);                             // BI_RLE8
  EXPECT_EQ(U32(file_, 34) + U32(file_, 10), file_.size());  // image size matches the data
  // The word at 46 counts the palette entries in use. The palette starts right after the headers
  // at byte 54, four bytes per entry in blue, green, red order.
  const uint32_t used = U32(file_, 46);
  ASSERT_GT(used, 0u);
  ASSERT_LE(used, 256u);
  std::set<int> reds;
  int whites = 0;
  for (uint32_t i = 0; i < used; ++i) {
    const size_t at = 54 + 4 * i;
    const int b = file_.at(at), g = file_.at(at + 1), r = file_.at(at + 2);
    // Exactly one entry may be white, the colour for "no element"; every other entry must be pure
    // red with a key as its red value.
    if (r == 255 && g == 255 && b == 255) {
      ++whites;
    } else {
      EXPECT_EQ(g, 0) << "palette entry " << i;
      EXPECT_EQ(b, 0) << "palette entry " << i;
      reds.insert(r);
    }
  }
  EXPECT_EQ(whites, 1);
  std::set<int> keys;
  for (int e = 0; e < 129; ++e) keys.insert(KeyRule(e));
  // The red levels must equal the set of keys, so no key is missing and no stray colour is
  // present.
  EXPECT_EQ(reds, keys);
  EXPECT_EQ(image_.width(), 1012);
  EXPECT_EQ(image_.height(), 695);
}

TEST_F(BuiltInMask, KeysCoverExactlyTheKeyAreas) {
  for (int e = 0; e < 129; ++e) {
    const Rect a = KeyArea(e);
    const int key = KeyRule(e);
    // The centre and both corners are probed. Through KeyArea a field is probed on its text
    // rectangle, so field 0's top left is (231, 99).
    EXPECT_EQ(Red(a.x + a.w / 2, a.y + a.h / 2), key) << "centre of element " << e;
    EXPECT_EQ(Red(a.x, a.y), key) << "top left of element " << e;
    EXPECT_EQ(Red(a.x + a.w - 1, a.y + a.h - 1), key) << "bottom right of element " << e;
  }
  // Inside field 0 but outside its 50 x 50 key area: no element.
  EXPECT_EQ(Red(226, 94), 255);
  // x = 230 lies one pixel left of field 0's text rectangle (x 231..280), and x = 281 lies one
  // pixel right of it.
  EXPECT_EQ(Red(230, 120), 255);
  EXPECT_EQ(Red(281, 120), 255);
  // The close button.
  EXPECT_EQ(Red(20, 20), 200);
}

TEST_F(BuiltInMask, EveryPixelIsAKeyOfItsAreaOrWhite) {
  // Builds the whole expected mask: 255 everywhere, then each key area painted with its key. Where
  // areas overlap, the later element wins.
  std::vector<int> expected(1012 * 695, 255);
  for (int e = 0; e < 129; ++e) {
    const Rect a = KeyArea(e);
    for (int y = a.y; y < a.y + a.h; ++y) {
      for (int x = a.x; x < a.x + a.w; ++x) expected[y * 1012 + x] = KeyRule(e);
    }
  }
  int wrong = 0;
  for (int y = 0; y < 695; ++y) {
    for (int x = 0; x < 1012; ++x) {
      const QRgb p = image_.pixel(x, y);
      const int want = expected[y * 1012 + x];
      const bool ok = want == 255 ? p == qRgb(255, 255, 255) : p == qRgb(want, 0, 0);
      // Only the first five wrong pixels are reported; the count still takes in every wrong pixel.
      if (!ok && ++wrong <= 5) ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
    }
  }
  EXPECT_EQ(wrong, 0);
}

// ---- the two state pictures ----

class BuiltInPictures : public ::testing::Test {
 protected:
  // Both pictures are loaded once and shared by all tests of the suite. A file that fails to load
  // leaves a null image, which the first two tests assert against.
  static void SetUpTestSuite() {
    skintest::App();
    normal_ = new QImage(QString::fromStdString(kRes + "/bitmaps/100.bmp"));
    extended_ = new QImage(QString::fromStdString(kRes + "/bitmaps/101.bmp"));
  }
  static void TearDownTestSuite() {
    delete normal_;
    delete extended_;
  }
  static QImage* normal_;
  static QImage* extended_;
};
QImage* BuiltInPictures::normal_ = nullptr;
QImage* BuiltInPictures::extended_ = nullptr;

TEST_F(BuiltInPictures, AreTwentyFourBitOfTheWindowSize) {
  for (const char* n : {"100", "101"}) {
    const auto file = ReadBytes(kRes + "/bitmaps/" + n + ".bmp");
    ASSERT_GE(file.size(), 54u);
    // Header offsets 18, 22, 28 and 30 hold width, height, bit count and compression; compression
    // 0 means uncompressed.
    EXPECT_EQ(U32(file, 18), 1012u) << n;
    EXPECT_EQ(U32(file, 22), 695u) << n;
    EXPECT_EQ(U16(file, 28), 24) << n;
    EXPECT_EQ(U32(file, 30), 0u) << n;
  }
  ASSERT_FALSE(normal_->isNull());
  ASSERT_FALSE(extended_->isNull());
  EXPECT_EQ(normal_->size(), QSize(1012, 695));
  EXPECT_EQ(extended_->size(), QSize(1012, 695));
}

// Outside the elements, the LCD glyphs and the indicator pictures both pictures agree, so an
// element drawn in either state fits its surroundings.
TEST_F(BuiltInPictures, DifferOnlyWhereTheExtendedStateDiffers) {
  ASSERT_FALSE(normal_->isNull());
  ASSERT_FALSE(extended_->isNull());
  const auto lcd = RcData(103), ind = RcData(104);
  // Collects every rectangle where the two states may differ: the 129 elements, the 14 LCD glyphs
  // and the indicator pictures 27..29.
  std::vector<Rect> own;
  for (int e = 0; e < 129; ++e) own.push_back(ElementRule(e));
  for (int g = 0; g < 14; ++g) own.push_back(RectAt(lcd, 12 + g));
  for (int k = 27; k < 30; ++k) own.push_back(RectAt(ind, k));
  std::vector<bool> inside(1012 * 695, false);
  for (const Rect& r : own) {
    for (int y = r.y; y < r.y + r.h; ++y) {
      for (int x = r.x; x < r.x + r.w; ++x) inside[y * 1012 + x] = true;
    }
  }
  int differing = 0;
  for (int y = 0; y < 695; ++y) {
    for (int x = 0; x < 1012; ++x) {
      if (!inside[y * 1012 + x] && normal_->pixel(x, y) != extended_->pixel(x, y)) ++differing;
    }
  }
  EXPECT_EQ(differing, 0);
  // Every element looks different in its extended state.
  for (int e = 0; e < 129; ++e) {
    const Rect r = ElementRule(e);
    // QImage equality compares pixels, so each element's normal and extended crops must differ in
    // at least one pixel.
    EXPECT_NE(normal_->copy(r.x, r.y, r.w, r.h), extended_->copy(r.x, r.y, r.w, r.h)) << e;
  }
}

TEST_F(BuiltInPictures, LcdIsEmptyInColourZeroAndGlyphsSitOnIt) {
  const auto lcd = RcData(103);
  // This is LCD colour 0x0085B8BD from the table, rewritten with red first.
  const QRgb colour0 = qRgb(0xBD, 0xB8, 0x85);
  for (int p = 0; p < 12; ++p) {
    const Rect r = RectAt(lcd, p);
    for (int y = r.y; y < r.y + r.h; ++y) {
      for (int x = r.x; x < r.x + r.w; ++x) {
        // ASSERT stops at the first wrong pixel rather than reporting every one.
        ASSERT_EQ(normal_->pixel(x, y), colour0) << "position " << p << " at " << x << "," << y;
      }
    }
  }
  // The blank glyph is plain colour 0; every other glyph has ink on colour 0.
  for (int g = 0; g < 14; ++g) {
    const Rect r = RectAt(lcd, 12 + g);
    int ink = 0;
    for (int y = r.y; y < r.y + r.h; ++y) {
      for (int x = r.x; x < r.x + r.w; ++x) ink += extended_->pixel(x, y) != colour0;
    }
    // Glyph 13 is the blank and must have no ink; every other glyph needs more than four ink
    // pixels.
    if (g == 13) {
      EXPECT_EQ(ink, 0) << "blank glyph";
    } else {
      EXPECT_GT(ink, 4) << "glyph " << g;
    }
    // The pixel one below each glyph's top-left corner must show colour 0, so the glyphs sit on
    // the LCD background.
    EXPECT_EQ(extended_->pixel(r.x, r.y + 1), colour0) << "glyph " << g << " background";
  }
}

TEST_F(BuiltInPictures, IndicatorPicturesAreLitWherePlacesAreDark) {
  const auto ind = RcData(104);
  // Gives the mean qGray level, from 0 to 255, over a rectangle.
  auto brightness = [](const QImage& img, const Rect& r) {
    double sum = 0;
    for (int y = r.y; y < r.y + r.h; ++y) {
      for (int x = r.x; x < r.x + r.w; ++x) sum += qGray(img.pixel(x, y));
    }
    return sum / (r.w * r.h);
  };
  // Entry 0, 9 and 18 are the first column, row and block place; 27..29 the pictures.
  EXPECT_GT(brightness(*extended_, RectAt(ind, 27)), brightness(*normal_, RectAt(ind, 0)) + 60);
  EXPECT_GT(brightness(*extended_, RectAt(ind, 28)), brightness(*normal_, RectAt(ind, 9)) + 60);
  EXPECT_GT(brightness(*extended_, RectAt(ind, 29)), brightness(*normal_, RectAt(ind, 18)) + 60);
}

}  // namespace
