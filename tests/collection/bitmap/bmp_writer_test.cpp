#include "collection/bitmap/bmp_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "base/le_bytes.h"
#include "tests/collection/bitmap/bmp_readers.h"
#include "tests/support/temp_dir.h"

namespace nb {
namespace {

constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) {
  return 0xFF000000 | (r << 16) | (g << 8) | b;
}

constexpr uint32_t kBlack = Rgb(0, 0, 0), kWhite = Rgb(255, 255, 255);
constexpr uint32_t kDarkGrey = Rgb(128, 128, 128), kLightGrey = Rgb(192, 192, 192);
constexpr uint32_t kBlue = Rgb(0, 0, 255);
// The colour styles' given fills and digits.
constexpr uint32_t kStyle2Fill = Rgb(255, 255, 0), kStyle2Given = Rgb(128, 0, 0);
constexpr uint32_t kStyle3Fill = Rgb(166, 202, 240), kStyle3Given = Rgb(212, 0, 0);
constexpr uint32_t kDefaultFill = Rgb(155, 170, 235), kDefaultGiven = Rgb(192, 0, 0);

const std::vector<uint32_t> kStyle1Colours = {kBlack, kWhite};
const std::vector<uint32_t> kStyle2Colours = {kBlack, kWhite,      kDarkGrey,   kLightGrey,
                                              kBlue,  kStyle2Fill, kStyle2Given};
const std::vector<uint32_t> kStyle3Colours = {kBlack, kWhite,      kDarkGrey,   kLightGrey,
                                              kBlue,  kStyle3Fill, kStyle3Given};
const std::vector<uint32_t> kTrueColours = {
    kBlack,        kWhite,       kDarkGrey,        kLightGrey,       kBlue,
    kStyle2Fill,   kStyle2Given, kStyle3Fill,      kStyle3Given,     kDefaultFill,
    kDefaultGiven, Rgb(1, 2, 3), Rgb(250, 100, 7), Rgb(17, 200, 99), Rgb(255, 0, 0)};

uint32_t U16(const std::vector<uint8_t>& b, size_t at) {
  return le::Get16(b, at);
}
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return le::Get32(b, at);
}

struct Picture {
  int32_t Width, Height;
  std::vector<uint32_t> Pixels;
  BmpPixels View() const { return {Pixels.data(), Width, Height, static_cast<size_t>(Width)}; }
};

// Every colour on every row, shifted per row, so rows and columns cannot be swapped unseen.
Picture Pattern(int32_t w, int32_t h, const std::vector<uint32_t>& colours) {
  Picture p{w, h, {}};
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) p.Pixels.push_back(colours[(x + 3 * y) % colours.size()]);
  return p;
}

struct LayoutCase {
  BmpDepth Depth;
  uint32_t InfoHeaderSize;
  uint16_t BitCount;
  uint32_t Compression, PaletteEntries, PixelOffset, RowBytes, FileSize;
};

class BmpLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// 13 x 3 pixels: no depth fills its rows to a multiple of four bytes without padding.
TEST_P(BmpLayoutTest, HeadersHoldTheDepthsFields) {
  const LayoutCase& c = GetParam();
  const auto l = ComputeBmpLayout(13, 3, c.Depth);
  ASSERT_TRUE(l);
  EXPECT_EQ(l->InfoHeaderSize, c.InfoHeaderSize);
  EXPECT_EQ(l->BitCount, c.BitCount);
  EXPECT_EQ(l->Compression, c.Compression);
  EXPECT_EQ(l->PaletteEntries, c.PaletteEntries);
  EXPECT_EQ(l->PixelOffset, c.PixelOffset);
  EXPECT_EQ(l->RowBytes, c.RowBytes);
  EXPECT_EQ(l->FileSize, c.FileSize);

  const Picture pic = Pattern(13, 3, {kBlack, kWhite});
  const std::vector<uint8_t> f = EncodeBmp(pic.View(), c.Depth);
  ASSERT_EQ(f.size(), c.FileSize);
  EXPECT_EQ(f[0], 'B');
  EXPECT_EQ(f[1], 'M');
  EXPECT_EQ(U32(f, 2), c.FileSize);
  EXPECT_EQ(U32(f, 6), 0u);
  EXPECT_EQ(U32(f, 10), c.PixelOffset);
  EXPECT_EQ(U32(f, 14), c.InfoHeaderSize);
  EXPECT_EQ(U32(f, 18), 13u);
  EXPECT_EQ(U32(f, 22), 3u);  // positive: bottom-up
  EXPECT_EQ(U16(f, 26), 1u);
  EXPECT_EQ(U16(f, 28), c.BitCount);
  EXPECT_EQ(U32(f, 30), c.Compression);
  EXPECT_EQ(U32(f, 34), 3 * c.RowBytes);
  EXPECT_EQ(U32(f, 46), c.PaletteEntries);
  EXPECT_EQ(U32(f, 50), 0u);
  if (c.Compression == 3) {
    EXPECT_EQ(U32(f, 54), 0xF800u);
    EXPECT_EQ(U32(f, 58), 0x07E0u);
    EXPECT_EQ(U32(f, 62), 0x001Fu);
    EXPECT_EQ(U32(f, 66), 0u);           // no alpha
    EXPECT_EQ(U32(f, 70), 0x73524742u);  // sRGB
    for (size_t at = 74; at < 122; ++at) EXPECT_EQ(f[at], 0) << at;
  }
  const std::span<const uint32_t> palette = BmpPalette(c.Depth);
  ASSERT_EQ(palette.size(), c.PaletteEntries);
  for (size_t i = 0; i < palette.size(); ++i) {
    EXPECT_EQ(U32(f, 14 + c.InfoHeaderSize + 4 * i), palette[i]) << "entry " << i;  // B, G, R, 0
  }
}

INSTANTIATE_TEST_SUITE_P(
    Depths, BmpLayoutTest,
    ::testing::Values(LayoutCase{BmpDepth::Bits1, 40, 1, 0, 2, 62, 4, 74},
                      LayoutCase{BmpDepth::Bits4, 40, 4, 0, 16, 118, 8, 142},
                      LayoutCase{BmpDepth::Bits8, 40, 8, 0, 256, 1078, 16, 1126},
                      LayoutCase{BmpDepth::Bits15, 40, 16, 0, 0, 54, 28, 138},
                      LayoutCase{BmpDepth::Bits16, 108, 16, 3, 0, 122, 28, 206},
                      LayoutCase{BmpDepth::Bits24, 40, 24, 0, 0, 54, 40, 174},
                      LayoutCase{BmpDepth::Bits32, 40, 32, 0, 0, 54, 52, 210}));

TEST(BmpWriterTest, PixelFormatNumbersMapToTheSevenDepths) {
  EXPECT_EQ(BmpDepthOfPixelFormat(1), BmpDepth::Bits1);
  EXPECT_EQ(BmpDepthOfPixelFormat(2), BmpDepth::Bits4);
  EXPECT_EQ(BmpDepthOfPixelFormat(3), BmpDepth::Bits8);
  EXPECT_EQ(BmpDepthOfPixelFormat(4), BmpDepth::Bits15);
  EXPECT_EQ(BmpDepthOfPixelFormat(5), BmpDepth::Bits16);
  EXPECT_EQ(BmpDepthOfPixelFormat(6), BmpDepth::Bits24);
  EXPECT_EQ(BmpDepthOfPixelFormat(7), BmpDepth::Bits32);
  EXPECT_FALSE(BmpDepthOfPixelFormat(0));
  EXPECT_FALSE(BmpDepthOfPixelFormat(8));
}

// Golden pixel bytes: bit order inside a byte, channel order, the bottom row first.
TEST(BmpWriterTest, PixelBytesAreLaidOutBottomRowFirst) {
  const Picture bw{
      10, 2, {kWhite, kBlack, kWhite, kWhite, kBlack, kBlack, kBlack, kWhite, kBlack,
              kWhite,  // top row
              kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kWhite, kBlack}};
  std::vector<uint8_t> f = EncodeBmp(bw.View(), BmpDepth::Bits1);
  ASSERT_EQ(f.size(), 62u + 8);
  EXPECT_EQ(std::vector<uint8_t>(f.begin() + 62, f.end()),
            (std::vector<uint8_t>{0x00, 0x80, 0, 0, 0xB1, 0x40, 0, 0}));

  const Picture vga{3, 1, {kStyle2Fill, kBlue, kStyle2Given}};
  f = EncodeBmp(vga.View(), BmpDepth::Bits4);
  EXPECT_EQ(std::vector<uint8_t>(f.begin() + 118, f.end()),
            (std::vector<uint8_t>{0xBC, 0x10, 0, 0}));

  const Picture rgb{2, 1, {Rgb(255, 0, 0), Rgb(0x12, 0x34, 0x56)}};
  f = EncodeBmp(rgb.View(), BmpDepth::Bits15);
  EXPECT_EQ(std::vector<uint8_t>(f.begin() + 54, f.end()),
            (std::vector<uint8_t>{0x00, 0x7C, (0x06 << 5 | 0x0A) & 0xFF, 0x02 << 2 | 0x06 >> 3}));
  f = EncodeBmp(rgb.View(), BmpDepth::Bits16);
  EXPECT_EQ(std::vector<uint8_t>(f.begin() + 122, f.end()),
            (std::vector<uint8_t>{0x00, 0xF8, (0x0D << 5 | 0x0A) & 0xFF, 0x02 << 3 | 0x0D >> 3}));
  f = EncodeBmp(rgb.View(), BmpDepth::Bits24);
  EXPECT_EQ(std::vector<uint8_t>(f.begin() + 54, f.end()),
            (std::vector<uint8_t>{0, 0, 255, 0x56, 0x34, 0x12, 0, 0}));
  f = EncodeBmp(rgb.View(), BmpDepth::Bits32);
  EXPECT_EQ(std::vector<uint8_t>(f.begin() + 54, f.end()),
            (std::vector<uint8_t>{0, 0, 255, 0, 0x56, 0x34, 0x12, 0}));
}

TEST(BmpWriterTest, StrideSkipsPixelsBeyondTheWidth) {
  const std::vector<uint32_t> buffer = {kWhite, kBlack, Rgb(1, 1, 1), kBlack, kWhite, Rgb(1, 1, 1)};
  const std::vector<uint8_t> f = EncodeBmp({buffer.data(), 2, 2, 3}, BmpDepth::Bits24);
  EXPECT_EQ(std::vector<uint8_t>(f.begin() + 54, f.end()),
            (std::vector<uint8_t>{0, 0, 0, 255, 255, 255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0}));
}

// The palettes hold every colour the board renderer uses at their depth exactly.
TEST(BmpPaletteTest, PaletteColoursQuantiseExactly) {
  struct Case {
    BmpDepth Depth;
    std::vector<uint32_t> Colours;
  };
  std::vector<uint32_t> both = kStyle2Colours;
  both.insert(both.end(), kStyle3Colours.begin(), kStyle3Colours.end());
  for (const Case& c : {Case{BmpDepth::Bits1, kStyle1Colours},
                        Case{BmpDepth::Bits4, kStyle2Colours}, Case{BmpDepth::Bits8, both}}) {
    const std::span<const uint32_t> palette = BmpPalette(c.Depth);
    PaletteQuantizer q(palette);
    for (uint32_t colour : c.Colours) {
      EXPECT_EQ(palette[q.IndexOf(colour)], colour & 0xFFFFFF)
          << "depth " << int(c.Depth) << " colour " << std::hex << colour;
    }
  }
}

TEST(BmpPaletteTest, EightBitPaletteHoldsStaticColoursAndTheCube) {
  const std::span<const uint32_t> p = BmpPalette(BmpDepth::Bits8);
  ASSERT_EQ(p.size(), 256u);
  EXPECT_EQ(p[0], 0x000000u);
  EXPECT_EQ(p[7], 0xC0C0C0u);
  EXPECT_EQ(p[8], 0xC0DCC0u);
  EXPECT_EQ(p[9], 0xA6CAF0u);
  EXPECT_EQ(p[246], 0xFFFBF0u);
  EXPECT_EQ(p[247], 0xA0A0A4u);
  EXPECT_EQ(p[248], 0x808080u);
  EXPECT_EQ(p[255], 0xFFFFFFu);
  for (uint32_t r = 0; r < 6; ++r)
    for (uint32_t g = 0; g < 6; ++g)
      for (uint32_t b = 0; b < 6; ++b) {
        const uint32_t c = (r * 51) << 16 | (g * 51) << 8 | b * 51;
        EXPECT_NE(std::find(p.begin(), p.end(), c), p.end()) << std::hex << c;
      }
}

TEST(BmpPaletteTest, OtherColoursGoToTheNearestEntry) {
  PaletteQuantizer mono(BmpPalette(BmpDepth::Bits1));
  EXPECT_EQ(mono.IndexOf(Rgb(100, 100, 100)), 0);
  EXPECT_EQ(mono.IndexOf(Rgb(160, 160, 160)), 1);
  PaletteQuantizer vga(BmpPalette(BmpDepth::Bits4));
  EXPECT_EQ(vga.IndexOf(Rgb(250, 250, 250)), 15);
  EXPECT_EQ(vga.IndexOf(Rgb(110, 5, 0)), 1);
  EXPECT_EQ(vga.IndexOf(Rgb(110, 5, 0)), 1);  // from the cache
  EXPECT_EQ(vga.IndexOf(Rgb(200, 190, 195)), 7);
  // Alpha plays no part.
  EXPECT_EQ(vga.IndexOf(0x00FFFF00), 11);
}

TEST(BmpWriterTest, RefusesSidesBelowOneAndFilesBeyondFourGigabytes) {
  EXPECT_FALSE(ComputeBmpLayout(0, 10, BmpDepth::Bits24));
  EXPECT_FALSE(ComputeBmpLayout(10, 0, BmpDepth::Bits24));
  EXPECT_FALSE(ComputeBmpLayout(-5, 10, BmpDepth::Bits1));
  EXPECT_FALSE(ComputeBmpLayout(40000, 40000, BmpDepth::Bits32));
  const auto largest = ComputeBmpLayout(9999, 9999, BmpDepth::Bits32);
  ASSERT_TRUE(largest);
  EXPECT_EQ(largest->FileSize, 54u + 9999u * 9999u * 4u);

  const uint32_t pixel = kWhite;
  int calls = 0;
  auto sink = [&calls](const uint8_t*, size_t) { return ++calls > 0; };
  EXPECT_FALSE(WriteBmp({&pixel, 0, 1, 1}, BmpDepth::Bits24, sink));
  EXPECT_FALSE(WriteBmp({nullptr, 1, 1, 1}, BmpDepth::Bits24, sink));
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(EncodeBmp({&pixel, 0, 1, 1}, BmpDepth::Bits24).empty());
}

TEST(BmpWriterTest, StopsWhenTheSinkRefuses) {
  const Picture pic = Pattern(5, 4, {kBlack, kWhite});
  for (int refuseAt : {1, 3}) {
    int calls = 0;
    const bool ok = WriteBmp(pic.View(), BmpDepth::Bits8,
                             [&](const uint8_t*, size_t) { return ++calls < refuseAt; });
    EXPECT_FALSE(ok);
    EXPECT_EQ(calls, refuseAt);
  }
}

// A picture handed out band by band gives the bytes of the picture held whole, at every band
// height: the first band the writer asks for is the bottom one, the last may be shorter.
TEST(BmpWriterTest, BandsGiveTheBytesOfTheWholePicture) {
  const Picture pic = Pattern(13, 10, kTrueColours);
  for (BmpDepth depth : {BmpDepth::Bits1, BmpDepth::Bits4, BmpDepth::Bits8, BmpDepth::Bits15,
                         BmpDepth::Bits16, BmpDepth::Bits24, BmpDepth::Bits32}) {
    const std::vector<uint8_t> whole = EncodeBmp(pic.View(), depth, 3780);
    for (int32_t bandRows : {1, 3, 4, 10, 11}) {
      std::vector<uint8_t> banded;
      std::vector<int32_t> tops;
      int32_t end = pic.Height;  // each band ends where the one before began
      const bool ok = WriteBmpBands(
          BmpFrame{pic.Width, pic.Height, 3780}, depth, bandRows,
          [&](int32_t top, int32_t rows) {
            tops.push_back(top);
            EXPECT_EQ(top + rows, end);
            EXPECT_EQ(rows, std::min(bandRows, end));
            end = top;
            // Only the band's rows, so a read outside it would show.
            return BmpPixels{&pic.Pixels[static_cast<size_t>(top) * pic.Width], pic.Width, rows,
                             static_cast<size_t>(pic.Width)};
          },
          [&](const uint8_t* data, size_t size) {
            banded.insert(banded.end(), data, data + size);
            return true;
          });
      ASSERT_TRUE(ok) << "band rows " << bandRows;
      EXPECT_EQ(banded, whole) << "depth " << static_cast<int>(depth) << ", band rows " << bandRows;
      ASSERT_FALSE(tops.empty());
      EXPECT_EQ(tops.front(), std::max(pic.Height - bandRows, 0));
      EXPECT_EQ(tops.back(), 0);
    }
  }
}

// Grey levels give the black-and-white file the quantizer makes of the same greys as colours:
// widths around the eight pixels of a byte, the levels on both sides of the middle, bands of
// every size, and rows of grey with a stride beyond the width.
TEST(BmpWriterTest, GreyLevelsGiveTheBlackAndWhiteFileOfTheirColours) {
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<uint8_t>(seed >> 16);
  };
  for (int32_t width : {1, 7, 8, 9, 15, 16, 17, 31, 63, 64, 65, 100}) {
    constexpr int32_t kHeight = 5;
    const size_t stride = static_cast<size_t>(width) + 3;
    std::vector<uint8_t> greys(stride * kHeight, 0x55);
    std::vector<uint32_t> colours(static_cast<size_t>(width) * kHeight);
    const uint8_t edges[] = {0, 127, 128, 255};
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < width; ++x) {
        const uint8_t v = (x + y) % 3 == 0 ? edges[(x + y) % 4] : next();
        greys[static_cast<size_t>(y) * stride + static_cast<size_t>(x)] = v;
        colours[static_cast<size_t>(y) * width + x] = Rgb(v, v, v);
      }
    const std::vector<uint8_t> expected = EncodeBmp(
        {colours.data(), width, kHeight, static_cast<size_t>(width)}, BmpDepth::Bits1, 3780);
    for (int32_t bandRows : {1, 2, 5}) {
      std::vector<uint8_t> written;
      const bool ok = WriteBmpMonoBands(
          BmpFrame{width, kHeight, 3780}, bandRows,
          [&](int32_t top, int32_t rows) {
            return BmpGreyPixels{&greys[static_cast<size_t>(top) * stride], width, rows, stride};
          },
          [&](const uint8_t* data, size_t size) {
            written.insert(written.end(), data, data + size);
            return true;
          });
      ASSERT_TRUE(ok);
      EXPECT_EQ(written, expected) << "width " << width << ", band rows " << bandRows;
    }
  }
}

TEST(BmpWriterTest, AMissingOrShortBandStopsTheWriting) {
  const Picture pic = Pattern(6, 8, {kBlack, kWhite});
  const BmpPixels missing{}, shortBand{pic.Pixels.data(), 6, 1, 6},
      narrow{pic.Pixels.data(), 5, 4, 6};
  for (const BmpPixels& answer : {missing, shortBand, narrow}) {
    int sinkCalls = 0;
    EXPECT_FALSE(WriteBmpBands(
        BmpFrame{6, 8, 0}, BmpDepth::Bits24, 4, [&](int32_t, int32_t) { return answer; },
        [&](const uint8_t*, size_t) { return ++sinkCalls > 0; }));
    EXPECT_EQ(sinkCalls, 1);  // the headers only
  }
}

// The resolution in pixels per metre, both directions; none given and a negative one are 0.
TEST(BmpWriterTest, HeaderCarriesTheResolution) {
  const Picture pic = Pattern(3, 2, {kBlack, kWhite});
  for (auto [perMetre, stored] : {std::pair{7874, 7874u}, {11811, 11811u}, {0, 0u}, {-5, 0u}}) {
    for (BmpDepth depth : {BmpDepth::Bits1, BmpDepth::Bits16, BmpDepth::Bits24}) {
      const std::vector<uint8_t> f = EncodeBmp(pic.View(), depth, perMetre);
      ASSERT_GT(f.size(), 46u);
      EXPECT_EQ(U32(f, 38), stored) << perMetre;
      EXPECT_EQ(U32(f, 42), stored) << perMetre;
    }
  }
}

// What two readers written elsewhere make of every depth.
struct ReaderCase {
  BmpDepth Depth;
  const std::vector<uint32_t>* Colours;
  std::string PillowMode, PillowRawMode;
  int PillowPalette;
  int FileBits;
  int ChannelBits;  // bits per channel the file keeps (8 for palettes: exact)
};
void PrintTo(const ReaderCase& c, std::ostream* os) {
  *os << int(c.Depth) << " bits";
}

class BmpReadersTest : public ::testing::TestWithParam<ReaderCase> {};

uint32_t Keep(uint32_t rgb, int bits, int greenBits) {
  const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return (r >> (8 - bits)) << 16 | (g >> (8 - greenBits)) << 8 | (b >> (8 - bits));
}

TEST_P(BmpReadersTest, PillowAndNetpbmReadTheFile) {
  const ReaderCase& c = GetParam();
  test::TempDir dir("bmp-readers");
  const std::string path = dir.Path() + "/board.bmp";
  const Picture pic = Pattern(37, 11, *c.Colours);
  {
    const std::vector<uint8_t> bytes = EncodeBmp(pic.View(), c.Depth);
    ASSERT_FALSE(bytes.empty());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  const int greenBits = c.Depth == BmpDepth::Bits16 ? 6 : c.ChannelBits;

  const auto pil = test::ReadWithPillow(path);
  ASSERT_TRUE(pil) << "Pillow could not read the file (is python3-pil installed?)";
  EXPECT_EQ(pil->Format, "BMP");
  EXPECT_EQ(pil->Mode, c.PillowMode);
  EXPECT_EQ(pil->RawMode, c.PillowRawMode);
  EXPECT_EQ(pil->Compression, c.Depth == BmpDepth::Bits16 ? 3 : 0);
  EXPECT_EQ(pil->PaletteEntries, c.PillowPalette);
  ASSERT_EQ(pil->Width, 37);
  ASSERT_EQ(pil->Height, 11);

  const auto pnm = test::ReadWithBmptopnm(path);
  ASSERT_TRUE(pnm) << "bmptopnm could not read the file (is netpbm installed?)";
  const bool bitfields = c.Depth == BmpDepth::Bits16;
  for (const std::string& fact :
       {"Bits per pixel in raster: " + std::to_string(c.FileBits),
        std::string(bitfields ? "Compression: none (bitfields)" : "Compression: none (RBG)"),
        "Colors in color map: " + std::to_string(BmpPalette(c.Depth).size())})
    EXPECT_NE(pnm->Report.find(fact), std::string::npos) << fact << "\n" << pnm->Report;
  EXPECT_EQ(pnm->Report.find("warning"), std::string::npos) << pnm->Report;
  ASSERT_EQ(pnm->Width, 37);
  ASSERT_EQ(pnm->Height, 11);

  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 37; ++x) {
      const uint32_t want = Keep(pic.Pixels[y * 37 + x] & 0xFFFFFF, c.ChannelBits, greenBits);
      EXPECT_EQ(Keep(pil->At(x, y), c.ChannelBits, greenBits), want) << "Pillow " << x << "," << y;
      EXPECT_EQ(Keep(pnm->At(x, y), c.ChannelBits, greenBits), want) << "netpbm " << x << "," << y;
    }
}

std::vector<uint32_t> Style2And3() {
  std::vector<uint32_t> v = kStyle2Colours;
  v.insert(v.end(), {kStyle3Fill, kStyle3Given});
  return v;
}
const std::vector<uint32_t> kStyle2And3 = Style2And3();

INSTANTIATE_TEST_SUITE_P(
    Depths, BmpReadersTest,
    ::testing::Values(ReaderCase{BmpDepth::Bits1, &kStyle1Colours, "1", "1", 0, 1, 8},
                      ReaderCase{BmpDepth::Bits4, &kStyle2Colours, "P", "P;4", 16, 4, 8},
                      ReaderCase{BmpDepth::Bits8, &kStyle2And3, "P", "P", 256, 8, 8},
                      ReaderCase{BmpDepth::Bits15, &kTrueColours, "RGB", "BGR;15", 0, 16, 5},
                      ReaderCase{BmpDepth::Bits16, &kTrueColours, "RGB", "BGR;16", 0, 16, 5},
                      ReaderCase{BmpDepth::Bits24, &kTrueColours, "RGB", "BGR", 0, 24, 8},
                      ReaderCase{BmpDepth::Bits32, &kTrueColours, "RGB", "BGRX", 0, 32, 8}));

}  // namespace
}  // namespace nb
