// The generator's own encoders, decoded again by Qt's readers, and its region script.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QMovie>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "base/le_bytes.h"
#include "image_codecs.h"
#include "region_script.h"
#include "skin_tables.h"
#include "skin_test_util.h"

using namespace skingen;

namespace {

QImage DecodeBmp(const std::vector<uint8_t>& file) {
  skintest::App();
  QImage img;
  img.loadFromData(file.data(), static_cast<int>(file.size()), "BMP");
  return img;
}

// Palette entry i is a colour unique to i.
uint32_t PaletteColour(int i) {
  return (uint32_t(i) << 16) | (uint32_t(255 - i) << 8) | uint32_t((i * 7) & 0xFF);
}

struct Rle8Case {
  const char* name;
  int width, height;
  std::vector<uint8_t> (*make)(int w, int h);
};

std::vector<uint8_t> Uniform(int w, int h) {
  return std::vector<uint8_t>(size_t(w) * h, 7);
}
std::vector<uint8_t> Alternating(int w, int h) {
  std::vector<uint8_t> v(size_t(w) * h);
  for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<uint8_t>(i % 2 ? 3 : 200);
  return v;
}
// Runs of 1, 2, 3, ... pixels, so runs and literal stretches of every short length meet.
std::vector<uint8_t> Staircase(int w, int h) {
  std::vector<uint8_t> v;
  int value = 0, len = 1, left = 1;
  for (int i = 0; i < w * h; ++i) {
    v.push_back(static_cast<uint8_t>(value));
    if (--left == 0) {
      value = (value + 37) % 256;
      len = len % 7 + 1;
      left = len;
    }
  }
  return v;
}
std::vector<uint8_t> Noise(int w, int h) {
  std::vector<uint8_t> v;
  uint32_t s = 12345;
  for (int i = 0; i < w * h; ++i) {
    s = s * 1103515245u + 12345u;
    v.push_back(static_cast<uint8_t>((s >> 16) % 5 == 0 ? 9 : (s >> 8) & 0xFF));
  }
  return v;
}

void PrintTo(const Rle8Case& c, std::ostream* os) {
  *os << c.name;
}

class Rle8RoundTrip : public ::testing::TestWithParam<Rle8Case> {};

TEST_P(Rle8RoundTrip, QtDecodesEveryPixel) {
  const Rle8Case c = GetParam();
  const std::vector<uint8_t> idx = c.make(c.width, c.height);
  std::vector<uint32_t> pal;
  for (int i = 0; i < 256; ++i) pal.push_back(PaletteColour(i));
  const auto file = EncodeBmpRle8(c.width, c.height, idx, pal);
  const QImage img = DecodeBmp(file);
  ASSERT_FALSE(img.isNull());
  ASSERT_EQ(img.size(), QSize(c.width, c.height));
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      ASSERT_EQ(img.pixel(x, y) & 0xFFFFFF, PaletteColour(idx[size_t(y) * c.width + x]))
          << "pixel (" << x << ", " << y << ")";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, Rle8RoundTrip,
                         ::testing::Values(Rle8Case{"OnePixel", 1, 1, Uniform},
                                           Rle8Case{"OneColumn", 1, 9, Alternating},
                                           Rle8Case{"RunsLongerThan255", 700, 3, Uniform},
                                           Rle8Case{"LiteralLongerThan255", 601, 2, Alternating},
                                           Rle8Case{"OddLiterals", 13, 5, Alternating},
                                           Rle8Case{"Staircase", 97, 11, Staircase},
                                           Rle8Case{"Noise", 257, 31, Noise}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Rle8Row, UsesRunsForRepeatsAndAbsoluteModeForMixedPixels) {
  const std::vector<uint8_t> row = {5, 5, 5, 5, 1, 2, 3, 9, 9};
  const std::vector<uint8_t> expected = {4, 5, 0, 3, 1, 2, 3, 0, 2, 9};
  EXPECT_EQ(EncodeRle8Row(row), expected);
  // One or two odd pixels cannot use absolute mode (it needs three).
  EXPECT_EQ(EncodeRle8Row(std::vector<uint8_t>{1, 2}), (std::vector<uint8_t>{1, 1, 1, 2}));
}

TEST(Bmp24, RowsArePaddedAndBottomUp) {
  RgbImage img{3, 2, {0x112233, 0x445566, 0x778899, 0xAABBCC, 0xDDEEFF, 0x010203}};
  const auto file = EncodeBmp24(img);
  // 3 pixels = 9 bytes, padded to 12 per row.
  EXPECT_EQ(file.size(), 54u + 24u);
  const QImage q = DecodeBmp(file);
  ASSERT_EQ(q.size(), QSize(3, 2));
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(q.pixel(x, y) & 0xFFFFFF, img.pixels[y * 3 + x]);
  }
}

// ---- GIF ----

std::vector<QImage> DecodeGif(const std::vector<uint8_t>& data) {
  skintest::App();
  QByteArray bytes(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
  QBuffer buffer(&bytes);
  QMovie movie(&buffer, "GIF");
  std::vector<QImage> frames;
  for (int i = 0; i < movie.frameCount() && movie.jumpToFrame(i); ++i) {
    frames.push_back(movie.currentImage().convertToFormat(QImage::Format_ARGB32));
  }
  return frames;
}

TEST(Gif, ManyColoursAndNoiseSurviveExactly) {
  // 255 colours in noise: the code table fills and is reset several times.
  constexpr int W = 160, H = 120;
  std::vector<GifFrame> frames(3);
  uint32_t s = 99;
  for (int f = 0; f < 3; ++f) {
    for (int i = 0; i < W * H; ++i) {
      s = s * 1664525u + 1013904223u;
      const uint32_t c = (s >> 24) % 255;
      frames[f].pixels.push_back(0xFF000000u | (c << 16) | ((255 - c) << 8) | (c ^ 0x5A));
    }
  }
  frames[1].pixels[5] = 0;  // one transparent pixel
  const auto decoded = DecodeGif(EncodeAnimatedGif(W, H, frames));
  ASSERT_EQ(decoded.size(), 3u);
  for (int f = 0; f < 3; ++f) {
    ASSERT_EQ(decoded[f].size(), QSize(W, H));
    for (int i = 0; i < W * H; ++i) {
      const QRgb got = decoded[f].pixel(i % W, i / W);
      const uint32_t want = frames[f].pixels[i];
      if ((want >> 24) == 0) {
        ASSERT_EQ(qAlpha(got), 0) << "frame " << f << " pixel " << i;
      } else {
        ASSERT_EQ(got, want) << "frame " << f << " pixel " << i;
      }
    }
  }
}

TEST(Gif, TransparencyDoesNotLetTheEarlierFrameShowThrough) {
  std::vector<GifFrame> frames(2);
  frames[0].pixels.assign(4 * 4, 0xFFFF0000u);
  frames[1].pixels.assign(4 * 4, 0);
  frames[1].pixels[0] = 0xFF00FF00u;
  const auto decoded = DecodeGif(EncodeAnimatedGif(4, 4, frames));
  ASSERT_EQ(decoded.size(), 2u);
  EXPECT_EQ(decoded[1].pixel(0, 0), 0xFF00FF00u);
  EXPECT_EQ(qAlpha(decoded[1].pixel(3, 3)), 0);
}

TEST(Gif, MoreThan255ColoursAreReducedClosely) {
  constexpr int W = 64, H = 32;
  GifFrame f;
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      f.pixels.push_back(0xFF000000u | (uint32_t(x * 4) << 16) | (uint32_t(y * 8) << 8) | 128u);
    }
  }
  const auto decoded = DecodeGif(EncodeAnimatedGif(W, H, {f}));
  ASSERT_EQ(decoded.size(), 1u);
  int worst = 0;
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      const QRgb got = decoded[0].pixel(x, y);
      const uint32_t want = f.pixels[y * W + x];
      worst = std::max({worst, std::abs(qRed(got) - int((want >> 16) & 0xFF)),
                        std::abs(qGreen(got) - int((want >> 8) & 0xFF)),
                        std::abs(qBlue(got) - int(want & 0xFF))});
    }
  }
  EXPECT_LE(worst, 16);
}

// ---- the region script ----

std::vector<int> CompiledWords(const std::string& block) {
  // What a resource compiler keeps: the numbers, comments dropped.
  std::vector<int> words;
  for (size_t i = 0; i < block.size();) {
    if (block.compare(i, 2, "/*") == 0) {
      const size_t end = block.find("*/", i + 2);
      i = end == std::string::npos ? block.size() : end + 2;
    } else if (std::isdigit(static_cast<unsigned char>(block[i])) ||
               (block[i] == '-' && i + 1 < block.size() &&
                std::isdigit(static_cast<unsigned char>(block[i + 1])))) {
      size_t used = 0;
      words.push_back(static_cast<uint16_t>(std::stoi(block.substr(i), &used)));
      i += used;
    } else {
      ++i;
    }
  }
  return words;
}

TEST(RegionScript, WritesTheRegionEditorLayout) {
  const std::vector<Polygon> add = {
      {{0, 0}, {10, 0}, {10, 10}}, {{1, 1}, {2, 2}}, {{-5, 12}, {20, 0}, {9, 9}}};
  const std::vector<Polygon> sub = {{{3, 3}, {4, 3}, {4, 4}, {3, 4}}};
  const std::string s = RegionScript(add, sub);
  // The eight header lines are 271 bytes.
  const std::string header = "/" + std::string(79, '*') + "\r\n\r\n" + std::string(26, ' ') +
                             "Region Ressource File\r\n\r\n" + std::string(26, ' ') +
                             "produced by Maskwright\r\n\r\n" + std::string(79, '*') + "/\r\n\r\n";
  ASSERT_EQ(header.size(), 271u);
  EXPECT_EQ(s.substr(0, 271), header);
  // Every line ends with CR LF; no bare line feed.
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\n') {
      EXPECT_EQ(s[i - 1], '\r') << "at " << i;
    }
  }
  // The two-point region is skipped and the numbering runs on into the subtractive block.
  EXPECT_NE(s.find("/***** Region 1 wird hinzugef\xFCgt *****/"), std::string::npos);
  EXPECT_NE(s.find("/***** Region 2 wird hinzugef\xFCgt *****/"), std::string::npos);
  EXPECT_NE(s.find("/***** Region 3 wird abgezogen *****/"), std::string::npos);
  EXPECT_EQ(s.find("Region 4"), std::string::npos);
  EXPECT_NE(s.find("/***** Ende der Region 1 *****/\r\n\r\n/***** Region 2"), std::string::npos);
  EXPECT_NE(s.find("rc_Skin_WndMaskAdd RCDATA\r\n{\r\n/***** Region 1"), std::string::npos);
  EXPECT_NE(s.find("-5,12,\r\n"), std::string::npos);
  ASSERT_GE(s.size(), 5u);
  EXPECT_EQ(s.substr(s.size() - 5), "}\r\n\r\n");

  const size_t subAt = s.find("rc_Skin_WndMaskSub RCDATA");
  ASSERT_NE(subAt, std::string::npos);
  const std::string addBlock =
      s.substr(s.find("rc_Skin_WndMaskAdd"), subAt - s.find("rc_Skin_WndMaskAdd"));
  const std::string subBlock = s.substr(subAt);
  const std::vector<Polygon> written = {add[0], add[2]};
  auto words = [](const std::vector<uint8_t>& bytes) {
    std::vector<int> w;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) w.push_back(nb::le::Get16(bytes, i));
    return w;
  };
  EXPECT_EQ(CompiledWords(addBlock), words(PolygonListData(written)));
  EXPECT_EQ(CompiledWords(subBlock), words(PolygonListData(sub)));
}

TEST(RegionScript, WithoutRegionsItIsTheHeaderOnly) {
  EXPECT_EQ(RegionScript({}, {}).size(), 271u);
  EXPECT_EQ(RegionScript({{{1, 1}, {2, 2}}}, {}).size(), 271u);
}

}  // namespace
