// The metafile export checked record by record and with readers no one here wrote:
// emf2svg-conv turns it into SVG, rsvg-convert into PNG, and the picture is probed.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "collection/board_exports.h"
#include "collection/emf_surface.h"
#include "engine/board.h"
#include "platform/file_errors.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/run_tool.h"
#include "tests/support/temp_dir.h"

namespace nb {
namespace {

namespace fs = std::filesystem;

// EMF record types for the header, the end of file and a font created from a LOGFONTW.
constexpr uint32_t kEmrHeader = 1;
constexpr uint32_t kEmrEof = 14;
constexpr uint32_t kEmrExtCreateFontIndirectW = 82;
constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr const char* kVersion = "2.0.0.1";

// Reads four bytes at a byte offset through memcpy, which needs no alignment; the value comes out
// in host order, while EMF data is little-endian.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
int32_t I32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int32_t>(U32(b, at));
}

struct Record {
  uint32_t type;
  size_t offset;
  uint32_t size;
};

// Each EMF record begins with its type and byte size; the walk steps by that size and stops with a
// test failure on a size under 8, not a multiple of 4, or running past the end, so later checks
// see only the records before the damage. A tail shorter than 8 bytes is ignored.
std::vector<Record> Walk(const std::vector<uint8_t>& b) {
  std::vector<Record> out;
  for (size_t at = 0; at + 8 <= b.size();) {
    const uint32_t size = U32(b, at + 4);
    if (size < 8 || size % 4 != 0 || at + size > b.size()) {
      ADD_FAILURE() << "bad record size " << size << " at " << at;
      break;
    }
    out.push_back({U32(b, at), at, size});
    at += size;
  }
  return out;
}

// Copies count UTF-16 code units, 2 * count bytes, from the byte offset.
std::u16string U16At(const std::vector<uint8_t>& b, size_t at, size_t count) {
  std::u16string s(count, u'\0');
  std::memcpy(s.data(), b.data() + at, count * 2);
  return s;
}

// Cells hold one bit per candidate digit, bit d for digit d.
TBoardRecord SampleBoard() {
  TBoardRecord b;
  b.Cells[0] = 1u << 5;  // a given 5 top left
  b.Given.Set(0);
  b.Cells[1] = 1u << 1;          // candidate 1 alone is a single digit: an entered 1
  b.Cells[2] = 0x0002 | 0x0200;  // candidates 1 and 9
  b.Cells[40] = 1u << 7;         // an entered 7 in the middle
  return b;
}

class MetafileTest : public ::testing::Test {
 protected:
  void SetUp() override { test::QtApp(); }
};

// Both variants must start with the header and end with EOF, and the header's own byte and record
// totals must agree with the walk.
TEST_F(MetafileTest, RecordsFormAValidFileWithTheDescriptionAndTheFaceNames) {
  for (bool colour : {false, true}) {
    const auto bytes = MetafileBytes(SampleBoard(), colour, kVersion);
    const int32_t size = colour ? kMetafileSizeColour : kMetafileSizeBlackWhite;
    const auto recs = Walk(bytes);
    ASSERT_GE(recs.size(), 3u);
    EXPECT_EQ(recs.front().type, kEmrHeader);
    EXPECT_EQ(recs.back().type, kEmrEof);
    EXPECT_EQ(U32(bytes, 40), kEmfSignature);
    EXPECT_EQ(U32(bytes, 48), bytes.size());  // nBytes
    EXPECT_EQ(U32(bytes, 52), recs.size());   // nRecords
    // Bounds: exactly the picture, inclusive.
    EXPECT_EQ(I32(bytes, 8), 0);
    EXPECT_EQ(I32(bytes, 12), 0);
    EXPECT_EQ(I32(bytes, 16), size - 1);
    EXPECT_EQ(I32(bytes, 20), size - 1);
    // Description: application and picture name, each ended by a zero, then one more.
    const uint32_t nDesc = U32(bytes, 60), offDesc = U32(bytes, 64);
    std::u16string expected = u"Sudoku v2.0.0.1";
    expected += u'\0';
    expected += u"Spielfeld";
    expected += u'\0';
    expected += u'\0';
    EXPECT_EQ(U16At(bytes, offDesc, nDesc), expected);

    std::set<std::u16string> faces;
    std::set<int32_t> heights;
    // A font record names its handle at offset 8 and holds a LOGFONTW from offset 12: the height
    // first, the weight 16 bytes in, and a face name of 32 UTF-16 units 28 bytes in, cut at its
    // first zero. Every font has the normal weight 400, the faces are Arial and Arial Black, and
    // exactly three distinct heights occur.
    for (const auto& r : recs) {
      if (r.type != kEmrExtCreateFontIndirectW) continue;
      heights.insert(I32(bytes, r.offset + 12));
      std::u16string face = U16At(bytes, r.offset + 12 + 28, 32);
      face.resize(face.find(u'\0'));
      faces.insert(face);
      EXPECT_EQ(I32(bytes, r.offset + 12 + 16), 400);  // weight
    }
    EXPECT_EQ(faces, (std::set<std::u16string>{u"Arial", u"Arial Black"}));
    EXPECT_EQ(heights.size(), 3u);
  }
}

// Types 39 and 82 create a brush and a font and 40 deletes an object, each naming its handle at
// offset 8; a handle may be created only while unused and deleted only while in use, none may
// remain at the end, and a freed handle may be used again.
TEST_F(MetafileTest, TheSurfaceReleasesEveryObjectItMade) {
  const auto bytes = MetafileBytes(SampleBoard(), true, kVersion);
  std::set<uint32_t> live;
  for (const auto& r : Walk(bytes)) {
    if (r.type == 39 || r.type == kEmrExtCreateFontIndirectW) {  // brush, font
      EXPECT_TRUE(live.insert(U32(bytes, r.offset + 8)).second);
    } else if (r.type == 40) {  // delete
      EXPECT_EQ(live.erase(U32(bytes, r.offset + 8)), 1u);
    }
  }
  EXPECT_TRUE(live.empty());
}

TEST_F(MetafileTest, AFailedWriteReportsAndWritesNothing) {
  test::TempDir dir("numbra-emf");
  // The path runs through a folder that does not exist, so the file cannot be created and the
  // error text is the one for ENOENT on that path.
  const std::string path = (fs::path(dir.Path()) / "missing" / "b.emf").string();
  try {
    ExportMetafile(path, SampleBoard(), true, kVersion);
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(e.what(), FileCreateErrorText(path, ENOENT));
  }
}

// --- the independent readers ---

class MetafileReaderTest : public MetafileTest {
 protected:
  void SetUp() override {
    MetafileTest::SetUp();
    // The tool paths arrive as the macros NB_EMF2SVG and NB_RSVG_CONVERT; when either is empty,
    // every reader test is skipped instead of failing.
    if (std::string(NB_EMF2SVG).empty() || std::string(NB_RSVG_CONVERT).empty())
      GTEST_SKIP() << "emf2svg-conv or rsvg-convert is not installed (tools/install-deps.sh)";
  }
  // The picture as the readers see it, and what the converter says of the header.
  QImage Convert(bool colour, std::string* verbose = nullptr) {
    // Exports into dir_ as colour.emf or bw.emf, converts to SVG with verbose output, renders the
    // SVG on white to PNG and returns it as RGB32; a failed step records a test failure, and the
    // image is then null if no PNG was written.
    const std::string base = (fs::path(dir_.Path()) / (colour ? "colour" : "bw")).string();
    ExportMetafile(base + ".emf", SampleBoard(), colour, kVersion);
    const QString b = QString::fromStdString(base);
    const test::ToolRun svg = test::RunTool(NB_EMF2SVG, {"-v", "-i", b + ".emf", "-o", b + ".svg"});
    EXPECT_TRUE(svg) << svg.Err.toStdString();
    // The converter's standard output and error are kept together for the header test to search.
    if (verbose) *verbose = (svg.Out + '\n' + svg.Err).toStdString();
    const test::ToolRun png =
        test::RunTool(NB_RSVG_CONVERT, {"-b", "white", b + ".svg", "-o", b + ".png"});
    EXPECT_TRUE(png) << png.Err.toStdString();
    return QImage(QString::fromStdString(base + ".png")).convertToFormat(QImage::Format_RGB32);
  }
  // Counts the pixels in r, clipped to the image, for which pred holds; QRect's right and bottom
  // are inclusive, hence the <= bounds.
  static int Count(const QImage& img, QRect r, bool (*pred)(QColor)) {
    r = r.intersected(img.rect());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += pred(img.pixelColor(x, y));
    return n;
  }
  // Maps a cell's inner or outer rectangle from the layout into picture pixels: the colour picture
  // uses the bevel layout inside a one-pixel frame, 1 to s - 1, while black and white uses the
  // plain layout over the whole picture.
  static QRect Cell(bool colour, int cell, bool inner) {
    const int32_t s = colour ? kMetafileSizeColour : kMetafileSizeBlackWhite;
    const BoardLayout& l = colour ? BevelLayout : PlainLayout;
    const TRect t = colour ? TRect{1, 1, s - 1, s - 1} : TRect{0, 0, s, s};
    const auto rects = CellRects(l, cell);
    const TRect r = ScaleRect(t, l, inner ? rects.Inner : rects.Outer);
    return QRect(r.Left, r.Top, r.Width(), r.Height());
  }

  test::TempDir dir_{"numbra-emf-reader"};
};

bool Dark(QColor c) {
  return c.red() < 80 && c.green() < 80 && c.blue() < 80;
}
bool White(QColor c) {
  return c.red() > 240 && c.green() > 240 && c.blue() > 240;
}
bool DarkRed(QColor c) {
  return c.red() > 140 && c.green() < 80 && c.blue() < 80;
}
bool Blue(QColor c) {
  return c.blue() > 180 && c.red() < 100 && c.green() < 100;
}
bool GivenFill(QColor c) {
  return std::abs(c.red() - 155) < 8 && std::abs(c.green() - 170) < 8 &&
         std::abs(c.blue() - 235) < 8;
}

TEST_F(MetafileReaderTest, TheHeaderDescriptionReadsBack) {
  std::string verbose;
  Convert(false, &verbose);
  EXPECT_NE(verbose.find("Sudoku v2.0.0.1"), std::string::npos) << verbose.substr(0, 2000);
  EXPECT_NE(verbose.find("Spielfeld"), std::string::npos);
}

TEST_F(MetafileReaderTest, BlackAndWhiteShowsGridGivenAndCandidates) {
  const QImage img = Convert(false);
  ASSERT_FALSE(img.isNull());
  // After two conversions the picture may differ from the nominal size by 2 pixels.
  EXPECT_NEAR(img.width(), kMetafileSizeBlackWhite, 2);
  EXPECT_NEAR(img.height(), kMetafileSizeBlackWhite, 2);
  // Between cells 0 and 1 and between blocks 0 and 1 runs a dark line; cells are white.
  const QRect c0 = Cell(false, 0, false), c1 = Cell(false, 1, false);
  const QRect c2 = Cell(false, 2, false), c3 = Cell(false, 3, false);
  const int y = c0.center().y();
  // Dark lines must sit between cells 0 and 1 and between blocks at cells 2 and 3, whose gap is at
  // least 2 pixels wider, while the empty last cell stays white inside a 4-pixel margin.
  EXPECT_TRUE(Dark(img.pixelColor((c0.right() + c1.left()) / 2, c0.bottom() - 2)));
  EXPECT_TRUE(Dark(img.pixelColor((c2.right() + c3.left()) / 2, y)));
  EXPECT_GE(c3.left() - c2.right(), c1.left() - c0.right() + 2);  // block lines are thicker
  const QRect empty = Cell(false, 80, false).adjusted(4, 4, -4, -4);
  EXPECT_EQ(Count(
                img, empty, +[](QColor c) { return !White(c); }),
            0);
  // The given 5 fills the middle of its cell; the candidates 1 and 9 their corners.
  EXPECT_GT(Count(img, c0.adjusted(10, 10, -10, -10), Dark), 50);
  // The inner cell is split into thirds: candidate 1 darkens the top-left third, candidate 9 the
  // bottom-right, and the centre third, holding no candidate here, stays clear.
  const QRect k = Cell(false, 2, true);
  const int w3 = k.width() / 3, h3 = k.height() / 3;
  EXPECT_GT(Count(img, QRect(k.left(), k.top(), w3, h3), Dark), 5);
  EXPECT_GT(Count(img, QRect(k.left() + 2 * w3, k.top() + 2 * h3, w3, h3), Dark), 5);
  EXPECT_EQ(Count(img, QRect(k.left() + w3 + 2, k.top() + h3 + 2, w3 - 4, h3 - 4), Dark), 0);
}

TEST_F(MetafileReaderTest, ColourShowsTheFillsAndTheTextColours) {
  const QImage img = Convert(true);
  ASSERT_FALSE(img.isNull());
  EXPECT_NEAR(img.width(), kMetafileSizeColour, 2);
  // In colour the given cell is mostly covered by its fill with a dark red digit; the entered 7 in
  // cell 40 is blue with no dark red, and candidate 1 is blue while the top-middle third stays
  // clear.
  const QRect g = Cell(true, 0, true);
  EXPECT_GT(Count(img, g, GivenFill), g.width() * g.height() / 3);
  EXPECT_GT(Count(img, g.adjusted(10, 10, -10, -10), DarkRed), 50);
  EXPECT_EQ(Count(img, Cell(true, 40, true), DarkRed), 0);
  EXPECT_GT(Count(img, Cell(true, 40, true).adjusted(12, 12, -12, -12), Blue), 30);
  const QRect k = Cell(true, 2, true);
  const int w3 = k.width() / 3, h3 = k.height() / 3;
  EXPECT_GT(Count(img, QRect(k.left(), k.top(), w3, h3), Blue), 5);
  EXPECT_EQ(Count(img, QRect(k.left() + w3 + 2, k.top() + 2, w3 - 4, h3 - 4), Blue), 0);
  // The light grey board between the blocks and the lit frame edge.
  const QRect b2 = Cell(true, 2, false), b3 = Cell(true, 3, false);
  // The grey is sampled midway between cells 2 and 3 at their centre height, and the frame edge
  // two pixels in from the left, halfway down.
  const QColor grey = img.pixelColor((b2.right() + b3.left()) / 2, b2.center().y());
  EXPECT_NEAR(grey.red(), 192, 6);
  EXPECT_NEAR(grey.blue(), 192, 6);
  EXPECT_TRUE(White(img.pixelColor(2, kMetafileSizeColour / 2)));
}

}  // namespace
}  // namespace nb
