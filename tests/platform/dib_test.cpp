/*
 * Tests the DIB decoder by describing bitmaps as DibLayout values, packing them to bytes with
 * PackDib and decoding them with DecodeDib or DecodeDibInto. Decoded pictures are compared as rows
 * listed top first, whatever row order the DIB itself uses. The tests cover the uncompressed
 * depths, bit-field masks, where pixels start, side limits, run-length streams, malformed headers,
 * decoding into caller memory, and truncated input. Every decoded colour carries an alpha of 0xFF,
 * so palette entries and channels are written here with that top byte set.
 */
#include "platform/dib.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dib_test_writer.h"

namespace nb {
namespace {

using testing::DibLayout;
using testing::PackDib;
using Rows = std::vector<std::vector<uint32_t>>;  // top row first

// The colour the decoder gives for an index past the end of the colour table.
constexpr uint32_t kBlack = 0xFF000000;

// Pixel(x, 0) is the top row, so filling rows in y order gives the top-first Rows layout.
Rows ToRows(const DibImage& img) {
  Rows rows(img.Height);
  for (int y = 0; y < img.Height; ++y)
    for (int x = 0; x < img.Width; ++x) rows[y].push_back(img.Pixel(x, y));
  return rows;
}

// Returns nullopt when DecodeDib refuses the bytes. On success it first checks that the pixel
// buffer holds exactly Width × Height entries, so the row copy cannot read past it.
std::optional<Rows> Decode(const DibLayout& s) {
  auto bytes = PackDib(s);
  auto img = DecodeDib(bytes);
  if (!img) return std::nullopt;
  EXPECT_EQ(img->Pixels.size(), static_cast<size_t>(img->Width) * img->Height);
  return ToRows(*img);
}

// ---- Uncompressed formats, from hand-written bytes ----

TEST(DibDecode, OneBitRowsAreBottomUpMsbFirstAndPadded) {
  // 10 one-bit pixels take 2 bytes, padded to 4 per row. In the top row, 0b01010101 then
  // 0b11000000 gives a, b, a, b, a, b, a, b, b, b, with bit 7 as x 0.
  DibLayout s{.Width = 10, .Height = 2, .BitCount = 1, .Palette = {0x102030, 0xA0B0C0}};
  s.Pixels = {0b10000000, 0b01000000, 0, 0,   // bottom row: x 0 and 9 set
              0b01010101, 0b11000000, 0, 0};  // top row
  auto rows = Decode(s);
  ASSERT_TRUE(rows);
  const uint32_t a = 0xFF102030, b = 0xFFA0B0C0;
  EXPECT_EQ((*rows)[0], (std::vector<uint32_t>{a, b, a, b, a, b, a, b, b, b}));
  EXPECT_EQ((*rows)[1], (std::vector<uint32_t>{b, a, a, a, a, a, a, a, a, b}));
}

TEST(DibDecode, FourBitHighNibbleFirst) {
  // 0x21 gives index 2 for x 0 from its high nibble and index 1 for x 1. The next byte's high
  // nibble gives index 0 for x 2.
  DibLayout s{.Width = 3, .Height = 1, .BitCount = 4, .ColorsUsed = 3};
  s.Palette = {0x000001, 0x000002, 0x000003};
  s.Pixels = {0x21, 0x00, 0, 0};
  auto rows = Decode(s);
  ASSERT_TRUE(rows);
  EXPECT_EQ((*rows)[0], (std::vector<uint32_t>{0xFF000003, 0xFF000002, 0xFF000001}));
}

// Only 2 entries are declared, so index 2 already falls outside the table, just like 255.
TEST(DibDecode, IndexBeyondShortColourTableIsBlack) {
  DibLayout s{.Width = 3, .Height = 1, .BitCount = 8, .ColorsUsed = 2};
  s.Palette = {0xFFFFFF, 0x00FF00};
  s.Pixels = {1, 2, 255, 0};
  auto rows = Decode(s);
  ASSERT_TRUE(rows);
  EXPECT_EQ((*rows)[0], (std::vector<uint32_t>{0xFF00FF00, kBlack, kBlack}));
}

// Pixels are stored as blue, green, red. Bytes 01 02 03 become 0xFF030201, and the first stored
// row is the bottom one unless the height is negative.
TEST(DibDecode, TwentyFourBitBottomUpAndTopDown) {
  // Two rows of two pixels: 6 bytes plus 2 of padding each.
  std::vector<uint8_t> px = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0, 0,
                             0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0, 0};
  DibLayout s{.Width = 2, .Height = 2, .BitCount = 24, .Pixels = px};
  auto up = Decode(s);
  ASSERT_TRUE(up);
  EXPECT_EQ(*up, (Rows{{0xFF131211, 0xFF161514}, {0xFF030201, 0xFF060504}}));
  s.Height = -2;
  auto down = Decode(s);
  ASSERT_TRUE(down);
  EXPECT_EQ(*down, (Rows{{0xFF030201, 0xFF060504}, {0xFF131211, 0xFF161514}}));
}

TEST(DibDecode, SixteenBitDefaultsTo555AndIgnoresTopBit) {
  // Without masks, 16 bits mean 5-5-5. 0x7FFF is white, 0x001F is full blue, and 0x8000 has only
  // the unused top bit set, so it is black.
  DibLayout s{.Width = 4, .Height = 1, .BitCount = 16};
  s.Pixels = {0xFF, 0x7F, 0x1F, 0x00, 0x00, 0x80, 0x10, 0x42};
  auto rows = Decode(s);
  ASSERT_TRUE(rows);
  // 16 of 31 scales to 132.
  EXPECT_EQ((*rows)[0], (std::vector<uint32_t>{0xFFFFFFFF, 0xFF0000FF, kBlack, 0xFF848484}));
}

// Compression 3 reads the three masks placed right after the 40-byte header. 0xF800 selects the
// five red bits, so 0xF800 is full red and 0x07E0 full green.
TEST(DibDecode, SixteenBitBitfields565AfterTheHeader) {
  DibLayout s{.Width = 2, .Height = 1, .BitCount = 16, .Compression = 3};
  s.Masks = {0xF800, 0x07E0, 0x001F};
  s.Pixels = {0x00, 0xF8, 0xE0, 0x07};
  auto rows = Decode(s);
  ASSERT_TRUE(rows);
  EXPECT_EQ((*rows)[0], (std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00}));
}

// The fourth byte of each pixel is dropped: 0x80 there still yields an opaque 0xFF665544.
TEST(DibDecode, ThirtyTwoBitIgnoresAlpha) {
  DibLayout s{.Width = 2, .Height = 1, .BitCount = 32};
  s.Pixels = {0x11, 0x22, 0x33, 0x00, 0x44, 0x55, 0x66, 0x80};
  auto rows = Decode(s);
  ASSERT_TRUE(rows);
  EXPECT_EQ((*rows)[0], (std::vector<uint32_t>{0xFF332211, 0xFF665544}));
}

TEST(DibDecode, ThirtyTwoBitBitfieldsInV4HeaderWithTenBitChannels) {
  // With the 108-byte header the masks sit inside the header. Ten-bit channels scale with
  // rounding: 512 of 1023 becomes 128 (0x80), 1 of 1023 becomes 0, and 1023 becomes 255.
  DibLayout s{.HeaderSize = 108, .Width = 2, .Height = 1, .BitCount = 32, .Compression = 3};
  s.Masks = {0x3FF00000, 0x000FFC00, 0x000003FF};
  uint32_t p0 = 1023u << 20 | 0u << 10 | 512u;
  uint32_t p1 = 0xC0000000u | 1u << 20 | 1023u << 10;  // top bits are outside every mask
  for (uint32_t p : {p0, p1}) testing::PutLe(s.Pixels, p, 4);
  auto rows = Decode(s);
  ASSERT_TRUE(rows);
  EXPECT_EQ((*rows)[0], (std::vector<uint32_t>{0xFFFF0080, 0xFF00FF00}));
}

// A colour table declared for a 24-bit image is stepped over, so the pixel is read after its two
// entries rather than from them.
TEST(DibDecode, ColourTableOfDeepImagesIsSkipped) {
  DibLayout s{.Width = 1, .Height = 1, .BitCount = 24, .ColorsUsed = 2};
  s.Palette = {0x123456, 0x654321};
  s.Pixels = {0x01, 0x02, 0x03, 0x00};
  auto rows = Decode(s);
  ASSERT_TRUE(rows);
  EXPECT_EQ((*rows)[0][0], 0xFF030201);

  // With bit fields the order is masks, then the skipped one-entry table, then the pixel. 0x001F
  // under the 565 masks is full blue.
  DibLayout bf{.Width = 1, .Height = 1, .BitCount = 16, .Compression = 3, .ColorsUsed = 1};
  bf.Masks = {0xF800, 0x07E0, 0x001F};
  bf.Palette = {0xFFFFFF};
  bf.Pixels = {0x1F, 0x00, 0, 0};
  rows = Decode(bf);
  ASSERT_TRUE(rows);
  EXPECT_EQ((*rows)[0][0], 0xFF0000FF);
}

// A bitmap file says where its pixels start; a resource has them behind the colour table.
TEST(DibDecode, PixelsWhereTheCallerSaysThemToStart) {
  // Index 1 is the only pixel. The header is 40 bytes and the table ends at byte 48.
  DibLayout s{.Width = 1, .Height = 1, .BitCount = 8, .ColorsUsed = 2};
  s.Palette = {0x112233, 0x445566};
  s.Pixels = {0x01, 0x00, 0x00, 0x00};
  const std::vector<uint8_t> packed = PackDib(s);
  const uint64_t tableEnd = 40 + 2 * 4;
  std::vector<uint8_t> gap = packed;
  // Three bytes of index 0 in front of the pixels.
  gap.insert(gap.begin() + static_cast<std::ptrdiff_t>(tableEnd), 3, 0x00);
  // An offset before the table's end, even inside the header, decodes as if the pixels follow the
  // table. An offset past the table's end sets PixelGap. An offset that leaves too few bytes for
  // the rows is refused.
  struct Case {
    const char* what;
    const std::vector<uint8_t>& bytes;
    uint64_t pixelsAt;
    std::optional<uint32_t> pixel;
    bool gap;
  } cases[] = {
      {"behind the table", packed, kPixelsFollowTable, 0xFF445566, false},
      {"at the table's end", packed, tableEnd, 0xFF445566, false},
      {"inside the header", packed, 20, 0xFF445566, false},
      {"behind a gap", gap, tableEnd + 3, 0xFF445566, true},
      {"the gap read as pixels", gap, kPixelsFollowTable, 0xFF112233, false},
      {"at the end", packed, packed.size(), std::nullopt, false},
      {"past the end", packed, uint64_t{1} << 40, std::nullopt, false},
      {"rows running past the end", packed, packed.size() - 1, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto img = DecodeDib(c.bytes, c.pixelsAt);
    ASSERT_EQ(img.has_value(), c.pixel.has_value());
    if (!img) continue;
    EXPECT_EQ(img->Pixel(0, 0), *c.pixel);
    EXPECT_EQ(img->PixelGap, c.gap);
  }
}

// Each side must lie between 1 and 4096, and a negative height up to -4096 is accepted as
// top-down. INT32_MIN has no positive counterpart and is refused on either side.
TEST(DibDecode, SideLimits) {
  struct Case {
    int32_t w, h;
    bool ok;
  };
  for (Case c :
       {Case{4096, 1, true}, Case{1, 4096, true}, Case{1, -4096, true}, Case{4097, 1, false},
        Case{1, 4097, false}, Case{1, -4097, false}, Case{0, 1, false}, Case{-1, 1, false},
        Case{1, 0, false}, Case{1, INT32_MIN, false}, Case{INT32_MIN, 1, false}}) {
    DibLayout s{.Width = c.w, .Height = c.h, .BitCount = 8, .ColorsUsed = 1, .Palette = {0}};
    // Enough pixel data for the valid cases.
    s.Pixels.assign(4 * 4096 + 4096, 0);
    EXPECT_EQ(DecodeDib(PackDib(s)).has_value(), c.ok) << c.w << " x " << c.h;
  }
}

// ---- Run-length encoded ----

DibLayout Rle8(int32_t w, int32_t h, std::vector<uint8_t> stream) {
  // Compression 1 is the 8-bit run-length code. Four distinct palette entries make every index
  // visible in the result as P0 to P3.
  DibLayout s{.Width = w, .Height = h, .BitCount = 8, .Compression = 1, .ColorsUsed = 4};
  s.Palette = {0x000010, 0x000011, 0x000012, 0x000013};
  s.Pixels = std::move(stream);
  return s;
}
DibLayout Rle4(int32_t w, int32_t h, std::vector<uint8_t> stream) {
  DibLayout s = Rle8(w, h, std::move(stream));
  // Compression 2 is the 4-bit run-length code, reusing the same palette.
  s.BitCount = 4;
  s.Compression = 2;
  return s;
}

// The four palette entries of the run-length layouts as the decoder returns them.
constexpr uint32_t P0 = 0xFF000010, P1 = 0xFF000011, P2 = 0xFF000012, P3 = 0xFF000013;

struct RleCase {
  std::string Name;
  DibLayout Layout;
  Rows Expected;
};

class DibRle : public ::testing::TestWithParam<RleCase> {};

// Example, EncodedAbsoluteEolEob: 2,1 and 2,2 give the bottom row P1 P1 P2 P2, and 0,0 ends the
// line. Then 0,3 copies indices 3, 2, 1 plus one pad byte, leaving the top row's last pixel at P0,
// and 0,1 ends the bitmap.
TEST_P(DibRle, Decodes) {
  auto rows = Decode(GetParam().Layout);
  ASSERT_TRUE(rows);
  EXPECT_EQ(*rows, GetParam().Expected);
}

// Rows are listed top first; the stream starts with the bottom row. Pixels the stream does
// not reach keep palette entry 0.
INSTANTIATE_TEST_SUITE_P(
    Streams, DibRle,
    ::testing::Values(
        RleCase{"EncodedAbsoluteEolEob",
                Rle8(4, 2, {2, 1, 2, 2, 0, 0, 0, 3, 3, 2, 1, 0, 0, 1}),
                {{P3, P2, P1, P0}, {P1, P1, P2, P2}}},
        RleCase{"DeltaSkipsPixels",
                Rle8(3, 3, {0, 2, 1, 1, 1, 3, 0, 1}),
                {{P0, P0, P0}, {P0, P3, P0}, {P0, P0, P0}}},
        RleCase{"RunPastRowEndIsClipped",
                Rle8(3, 2, {5, 1, 2, 2, 0, 0, 1, 2, 0, 1}),
                {{P2, P0, P0}, {P1, P1, P1}}},
        RleCase{"AbsoluteRunPastRowEndKeepsItsPadding",
                Rle8(2, 2, {0, 5, 1, 2, 3, 3, 3, 0, 0, 0, 2, 3, 0, 1}),
                {{P3, P3}, {P1, P2}}},
        RleCase{"DeltaPastRightEdgeDropsTheRestOfTheRow",
                Rle8(2, 2, {0, 2, 9, 0, 2, 1, 0, 0, 1, 3}),
                {{P3, P0}, {P0, P0}}},
        RleCase{"DeltaPastTheTopStops", Rle8(2, 2, {1, 1, 0, 2, 0, 9, 2, 2}), {{P0, P0}, {P1, P0}}},
        RleCase{"EndOfLineAfterTheLastRowStops",
                Rle8(1, 2, {1, 1, 0, 0, 1, 2, 0, 0, 1, 3, 0, 0}),
                {{P2}, {P1}}},
        RleCase{"MissingEndOfBitmap", Rle8(2, 2, {2, 3}), {{P0, P0}, {P3, P3}}},
        RleCase{"StreamCutInsideAbsoluteRun", Rle8(4, 1, {0, 4, 1, 2}), {{P1, P2, P0, P0}}},
        RleCase{"StreamCutInsideDelta", Rle8(2, 1, {1, 2, 0, 2, 1}), {{P2, P0}}},
        RleCase{"IndexBeyondColourTableIsBlack", Rle8(2, 1, {1, 200, 1, 3, 0, 1}), {{kBlack, P3}}},
        RleCase{"Rle4AlternatesNibbles", Rle4(5, 1, {5, 0x12, 0, 1}), {{P1, P2, P1, P2, P1}}},
        RleCase{"Rle4AbsoluteOddCountIsPadded",
                Rle4(6, 2, {0, 3, 0x31, 0x20, 0, 0, 0, 5, 0x12, 0x31, 0x30, 0, 0, 1}),
                {{P1, P2, P3, P1, P3, P0}, {P3, P1, P2, P0, P0, P0}}}),
    [](const auto& info) { return info.param.Name; });

TEST(DibRleLimits, SizeImageShorterThanTheDataEndsTheStream) {
  // SizeImage of 2 limits the stream to its first run, 1 × index 1. The second pixel keeps P0
  // although the data goes on.
  DibLayout s = Rle8(2, 1, {1, 1, 1, 2, 0, 1});
  s.SizeImage = 2;
  auto rows = Decode(s);
  ASSERT_TRUE(rows);
  EXPECT_EQ(*rows, (Rows{{P1, P0}}));
}

// A negative height with run-length compression is refused for both 8-bit and 4-bit streams.
TEST(DibRleLimits, TopDownRunLengthIsRefused) {
  EXPECT_FALSE(Decode(Rle8(2, -2, {0, 1})));
  EXPECT_FALSE(Decode(Rle4(2, -2, {0, 1})));
}

// With no stream bytes at all the picture still decodes, every pixel taking palette entry 0.
TEST(DibRleLimits, EmptyStreamLeavesTheFirstColour) {
  auto rows = Decode(Rle8(3, 1, {}));
  ASSERT_TRUE(rows);
  EXPECT_EQ(*rows, (Rows{{P0, P0, P0}}));
}

// ---- Malformed headers ----

struct BadCase {
  std::string Name;
  std::function<std::vector<uint8_t>()> Make;
};

// 2 × 2 at 8 bits: each row is 2 index bytes padded to 4, so the 8 pixel bytes are exactly enough.
DibLayout Valid8() {
  return DibLayout{.Width = 2,
                   .Height = 2,
                   .BitCount = 8,
                   .ColorsUsed = 2,
                   .Palette = {0, 0xFFFFFF},
                   .Pixels = std::vector<uint8_t>(8, 1)};
}
// Each malformed case changes one field of the valid layout, so its refusal can be traced to that
// change alone.
std::vector<uint8_t> With(std::function<void(DibLayout&)> change) {
  DibLayout s = Valid8();
  change(s);
  return PackDib(s);
}

class DibMalformed : public ::testing::TestWithParam<BadCase> {};

// The byte generator runs only here, when the parameterised case executes.
TEST_P(DibMalformed, IsRefused) {
  EXPECT_FALSE(DecodeDib(GetParam().Make()).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Headers, DibMalformed,
    ::testing::Values(
        BadCase{"Empty", [] { return std::vector<uint8_t>(); }},
        BadCase{"ShorterThanAHeader",
                [] {
                  auto b = PackDib(Valid8());
                  // One byte short of the 40-byte header.
                  b.resize(39);
                  return b;
                }},
        BadCase{"CoreHeader", [] { return With([](DibLayout& s) { s.HeaderSize = 12; }); }},
        BadCase{"HeaderSize39", [] { return With([](DibLayout& s) { s.HeaderSize = 39; }); }},
        BadCase{"HeaderSizeZero", [] { return With([](DibLayout& s) { s.HeaderSize = 0; }); }},
        BadCase{"HeaderLargerThanData",
                [] { return With([](DibLayout& s) { s.HeaderSize = 0x7FFFFFFF; }); }},
        BadCase{"BitCount0", [] { return With([](DibLayout& s) { s.BitCount = 0; }); }},
        BadCase{"BitCount2", [] { return With([](DibLayout& s) { s.BitCount = 2; }); }},
        BadCase{"BitCount3", [] { return With([](DibLayout& s) { s.BitCount = 3; }); }},
        BadCase{"BitCount64", [] { return With([](DibLayout& s) { s.BitCount = 64; }); }},
        BadCase{"Jpeg", [] { return With([](DibLayout& s) { s.Compression = 4; }); }},
        BadCase{"Png", [] { return With([](DibLayout& s) { s.Compression = 5; }); }},
        BadCase{"AlphaBitfields", [] { return With([](DibLayout& s) { s.Compression = 6; }); }},
        BadCase{"UnknownCompression",
                [] { return With([](DibLayout& s) { s.Compression = 0xFFFFFFFF; }); }},
        BadCase{"Rle8WithFourBits",
                [] {
                  return With([](DibLayout& s) {
                    // Run-length 8 must come with 8 bits per pixel and run-length 4 with 4 bits.
                    // Either pairing the other way round is refused.
                    s.Compression = 1;
                    s.BitCount = 4;
                  });
                }},
        BadCase{"Rle4WithEightBits", [] { return With([](DibLayout& s) { s.Compression = 2; }); }},
        BadCase{"BitfieldsWith24Bits",
                [] {
                  return With([](DibLayout& s) {
                    // Bit fields are accepted only for 16 and 32 bits per pixel, so 24 bits is
                    // refused even with sensible masks.
                    s.BitCount = 24;
                    s.Compression = 3;
                    s.Masks = {0xFF0000, 0xFF00, 0xFF};
                  });
                }},
        BadCase{"BitfieldsWithoutMasks",
                [] {
                  // Compression 3 with no masks set in the layout.
                  DibLayout s{.Width = 1, .Height = 1, .BitCount = 16, .Compression = 3};
                  s.Pixels = {0, 0};
                  return PackDib(s);
                }},
        BadCase{"ZeroMask",
                [] {
                  DibLayout s{.Width = 1, .Height = 1, .BitCount = 16, .Compression = 3};
                  // The green mask is zero, so no green bits could be read.
                  s.Masks = {0xF800, 0, 0x1F};
                  s.Pixels = {0, 0, 0, 0};
                  return PackDib(s);
                }},
        BadCase{"MaskNotContiguous",
                [] {
                  DibLayout s{.Width = 1, .Height = 1, .BitCount = 32, .Compression = 3};
                  // The red mask 0xF0F00000 has a gap in its bits.
                  s.Masks = {0xF0F00000, 0xFF00, 0xFF};
                  s.Pixels = {0, 0, 0, 0};
                  return PackDib(s);
                }},
        BadCase{"MaskWiderThanPixel",
                [] {
                  DibLayout s{.Width = 1, .Height = 1, .BitCount = 16, .Compression = 3};
                  // The red mask reaches bit 20, beyond a 16-bit pixel.
                  s.Masks = {0x1F0000, 0x07E0, 0x1F};
                  s.Pixels = {0, 0, 0, 0};
                  return PackDib(s);
                }},
        BadCase{"ColourTablePastTheEnd",
                [] {
                  DibLayout s = Valid8();
                  // 200 entries need 800 bytes of table, but nothing follows the header except the
                  // two declared entries.
                  s.ColorsUsed = 200;
                  s.Pixels.clear();
                  return PackDib(s);
                }},
        BadCase{"ColorsUsedAbove256",
                [] { return With([](DibLayout& s) { s.ColorsUsed = 257; }); }},
        BadCase{"HugeColorsUsedOnDeepImage",
                [] {
                  // Although a 24-bit image's table is skipped, the declared count still has to
                  // fit in the data.
                  DibLayout s{.Width = 1, .Height = 1, .BitCount = 24, .ColorsUsed = 0xFFFFFFFF};
                  s.Pixels = {0, 0, 0, 0};
                  return PackDib(s);
                }},
        BadCase{"PixelsOneByteShort",
                [] {
                  auto b = PackDib(Valid8());
                  // The last row's padding byte is missing, so the pixel data is short.
                  b.pop_back();
                  return b;
                }},
        BadCase{"HugePictureWithLittleData",
                [] { return With([](DibLayout& s) { s.Width = 4096, s.Height = 4096; }); }}),
    [](const auto& info) { return info.param.Name; });

// Decoding into the caller's memory gives DecodeDib's pixels, asks for the memory once with the
// picture's sides, and never for a file that is refused, so a huge side in a short file
// allocates nothing.
TEST(DibDecodeInto, WritesDecodeDibsPixelsIntoTheGivenMemory) {
  // The cases are a bottom-up, a top-down and a run-length layout, and each must fill memory
  // exactly as DecodeDib does.
  DibLayout down = Valid8();
  down.Height = -down.Height;
  for (const DibLayout& layout :
       {Valid8(), down, Rle8(4, 2, {2, 1, 2, 2, 0, 0, 0, 3, 3, 2, 1, 0, 0, 1})}) {
    const auto bytes = PackDib(layout);
    const auto reference = DecodeDib(bytes);
    ASSERT_TRUE(reference);
    std::vector<uint32_t> memory;
    int asked = 0;
    ASSERT_TRUE(DecodeDibInto(bytes, [&](int32_t w, int32_t h) {
      ++asked;
      EXPECT_EQ(w, reference->Width);
      EXPECT_EQ(h, reference->Height);
      // Prefilling with 0x12345678 shows that the decoder writes every pixel, including those a
      // run-length stream leaves at entry 0.
      memory.assign(static_cast<size_t>(w) * h, 0x12345678);
      return memory.data();
    }));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(memory, reference->Pixels);
    // A target that returns no memory makes the decode fail.
    EXPECT_FALSE(DecodeDibInto(bytes, [](int32_t, int32_t) { return nullptr; }));
  }
  // 4096 × 4096 is within the side limits, but 8 bytes of data cannot hold it, so it is refused
  // before the target is asked for memory.
  auto huge = With([](DibLayout& s) { s.Width = 4096, s.Height = 4096; });
  bool asked = false;
  EXPECT_FALSE(DecodeDibInto(huge, [&](int32_t, int32_t) -> uint32_t* {
    asked = true;
    return nullptr;
  }));
  EXPECT_FALSE(asked);
  // A default-constructed DibTarget is refused.
  EXPECT_FALSE(DecodeDibInto(PackDib(Valid8()), DibTarget{}));
}

// Every prefix of a valid uncompressed DIB is refused; every prefix of a run-length one
// decodes as far as it goes.
TEST(DibTruncation, EveryPrefix) {
  auto full = PackDib(Valid8());
  ASSERT_TRUE(DecodeDib(full));
  // For an uncompressed DIB, even a prefix missing only the final padding byte is refused.
  for (size_t n = 0; n < full.size(); ++n)
    EXPECT_FALSE(DecodeDib(std::span(full).first(n))) << "prefix " << n;

  auto rle = PackDib(Rle8(4, 2, {2, 1, 2, 2, 0, 0, 0, 3, 3, 2, 1, 0, 0, 1}));
  // The stream is the last 14 bytes. Every prefix holding the whole header and table decodes, with
  // pixels the cut stream does not reach left at P0.
  size_t streamStart = rle.size() - 14;
  for (size_t n = 0; n < rle.size(); ++n)
    EXPECT_EQ(DecodeDib(std::span(rle).first(n)).has_value(), n >= streamStart) << n;
}

}  // namespace
}  // namespace nb
