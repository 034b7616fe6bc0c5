#include "collection/qt_surface.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <functional>

#include "collection/board_renderer.h"
#include "tests/support/qt_test_app.h"

namespace nb {
namespace {

class QtSurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override { test::QtApp(); }

  QImage Render(int w, int h, uint8_t style, bool title = false, int imageHeight = 0) {
    QImage img(w, imageHeight ? imageHeight : h, QImage::Format_RGB32);
    img.fill(QColor(0, 255, 0));  // a colour the board never uses
    QPainter p(&img);
    QtPainterSurface s(p);
    DrawBoard(&s, w, h, 0, 0, style, board_, title);
    return img;
  }
  void Give(int cell, int digit) {
    board_.Cells[cell] = static_cast<CellMask>(1u << digit);
    board_.Given.Set(cell);
  }
  static int Count(const QImage& img, const QRect& r, const std::function<bool(QColor)>& pred) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += pred(img.pixelColor(x, y)) ? 1 : 0;
    return n;
  }
  static QRect Q(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

  TBoardRecord board_;
};

bool IsBlack(QColor c) {
  return c.red() < 40 && c.green() < 40 && c.blue() < 40;
}

TEST_F(QtSurfaceTest, FontsAreTheSubstitutesSizedByTheirCell) {
  struct Case {
    FontFace face;
    const char* family;
  };
  for (const Case& c :
       {Case{FontFace::Arial, "Liberation Sans"}, Case{FontFace::ArialBlack, "Lato"}}) {
    for (int cell : {12, 19, 31, 120}) {
      const QFont f = FontForCellHeight(c.face, cell);
      EXPECT_EQ(QFontInfo(f).family(), c.family);
      EXPECT_NEAR(QFontMetricsF(f).height(), cell, 1.0) << c.family << " " << cell;
    }
  }
  EXPECT_EQ(QFontInfo(SubstituteFont(FontFace::ArialBlack)).weight(), QFont::Black);
}

TEST_F(QtSurfaceTest, BlackAndWhiteGridLinesLieBetweenTheCells) {
  const QImage img = Render(329, 329, kStyleBlackWhite);
  // Cell 0 is (2, 2, 37, 37): white inside, its outline on the last pixels inside.
  EXPECT_EQ(img.pixelColor(20, 20), QColor(Qt::white));
  for (int x : {0, 1, 2, 36, 37, 38, 109, 110, 328})
    EXPECT_TRUE(IsBlack(img.pixelColor(x, 20))) << x;
  for (int x : {3, 35, 39, 108 - 2, 112}) EXPECT_EQ(img.pixelColor(x, 20), QColor(Qt::white)) << x;
  EXPECT_EQ(Count(img, img.rect(), [](QColor c) { return c == QColor(0, 255, 0); }), 0);
}

TEST_F(QtSurfaceTest, ColourBoardShowsFrameBevelsGivensAndCandidates) {
  Give(0, 5);
  board_.Cells[2] = 1u << 1;  // entered 1
  board_.Cells[1] = (1u << 1) | (1u << 9);
  const QImage img = Render(389, 389, kStyleColour);
  // The outline, the lit frame edge, the shaded one.
  EXPECT_TRUE(IsBlack(img.pixelColor(0, 200)));
  EXPECT_EQ(img.pixelColor(1, 200), QColor(Qt::white));
  EXPECT_EQ(img.pixelColor(387, 200), QColor(128, 128, 128));
  // Board grey between the blocks, cell 0's shaded top edge and its given fill.
  EXPECT_EQ(img.pixelColor(130, 5), QColor(192, 192, 192));
  EXPECT_EQ(img.pixelColor(28, 11), QColor(128, 128, 128));
  EXPECT_EQ(img.pixelColor(28, 45), QColor(Qt::white));
  EXPECT_EQ(img.pixelColor(14, 14), QColor(155, 170, 235));

  const TRect t{1, 1, 388, 388};
  const auto inner = [&](int cell) {
    return Q(ScaleRect(t, BevelLayout, CellRects(BevelLayout, cell).Inner));
  };
  auto dark_red = [](QColor c) { return c.red() > 120 && c.green() < 90 && c.blue() < 90; };
  auto blue = [](QColor c) { return c.blue() > 180 && c.red() < 120 && c.green() < 120; };
  // The given digit stands in the middle of its cell.
  const QRect g = inner(0);
  EXPECT_GT(Count(img, g.adjusted(8, 6, -8, -6), dark_red), 20);
  EXPECT_EQ(Count(img, QRect(g.left(), g.top(), g.width(), 3), dark_red), 0);
  // Candidate 1 in the top left third, 9 in the bottom right, nothing in the middle.
  const QRect c = inner(1);
  const int w3 = c.width() / 3, h3 = c.height() / 3;
  EXPECT_GT(Count(img, QRect(c.left(), c.top(), w3, h3), blue), 3);
  EXPECT_GT(Count(img, QRect(c.left() + 2 * w3 + 1, c.top() + 2 * h3 + 1, w3, h3), blue), 3);
  EXPECT_EQ(Count(img, QRect(c.left() + w3 + 1, c.top() + h3 + 1, w3 - 1, h3 - 1), blue), 0);
  // The entered digit is centred.
  const QRect e = inner(2);
  EXPECT_GT(Count(img, e.adjusted(10, 8, -10, -8), blue), 10);
}

TEST_F(QtSurfaceTest, TheTitleGoesBelowTheBoardOnlyWhenAsked) {
  board_.SetName("42.1.1");
  auto ink = [](QColor c) { return c != QColor(0, 255, 0); };
  const QImage without = Render(389, 389, kStyleColour, false, 420);
  EXPECT_EQ(Count(without, QRect(0, 389, 389, 31), ink), 0);
  const QImage with = Render(389, 389, kStyleColour, true, 420);
  EXPECT_GT(Count(with, QRect(1, 391, 387, 12), ink), 20);
  EXPECT_EQ(Count(with, QRect(0, 403, 389, 17), ink), 0);  // clipped to the title line
}

}  // namespace
}  // namespace nb
