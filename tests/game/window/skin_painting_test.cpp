// Painting the elements into MainImage and hit testing, measured on the picture itself.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>

#include "game/window/main_skin.h"
#include "game/window/skin_resources.h"
#include "tests/game/window/window_test_support.h"

namespace nb {
namespace {

using testing::FakeSkinHost;
using testing::TempSettings;

CellMask Bit(int d) {
  return static_cast<CellMask>(1u << d);
}

class SkinPainting : public ::testing::Test {
 protected:
  SkinPainting() {
    testing::QtApp();
    view = std::make_unique<testing::RecordingImage>();
    skin.ShowOn(*view);
    EXPECT_TRUE(skin.LoadSkinLibrary(""));
    g().SelIndex = -1;
  }
  GameState& g() { return settings.g; }
  QRgb Color(int n) const { return SkinColorToRgb(skin.Layout.LcdLayout.Colors[n]); }
  QRect TextRect(int field) const { return ToQRect(skin.Layout.FieldTextRects[field]); }

  // The bounding box of the pixels of Area that are close to Ink.
  QRect InkBox(const QRect& area, QRgb ink, int tolerance = 60) const {
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) {
        const QRgb p = skin.MainImage.pixel(x, y);
        if (std::abs(qRed(p) - qRed(ink)) < tolerance &&
            std::abs(qGreen(p) - qGreen(ink)) < tolerance &&
            std::abs(qBlue(p) - qBlue(ink)) < tolerance)
          box |= QRect(x, y, 1, 1);
      }
    return box;
  }
  static QPointF Centre(const QRect& r) {
    return QPointF(r.left() + (r.width() - 1) / 2.0, r.top() + (r.height() - 1) / 2.0);
  }

  TempSettings settings;
  FakeSkinHost host;
  MainSkin skin{settings.g, settings.options, host, settings.registry, ProgramModule()};
  std::unique_ptr<testing::RecordingImage> view;
};

TEST_F(SkinPainting, FontsAreMappedAndSizedAt96Dpi) {
  struct Case {
    bool black;
    int points;
    const char* family;
    int pixels;
  } cases[] = {{true, 13, "Lato", 17},
               {true, 25, "Lato", 33},
               {false, 10, "Liberation Sans", 13},
               {true, 20, "Lato", 27}};
  for (const Case& c : cases) {
    const QFont f = SkinFont(c.black, c.points);
    const QFontInfo info(f);
    EXPECT_EQ(info.family(), c.family);
    EXPECT_EQ(info.pixelSize(), c.pixels);
    if (c.black)
      EXPECT_GE(info.weight(), static_cast<int>(QFont::Black));
    else
      EXPECT_EQ(info.weight(), static_cast<int>(QFont::Normal));
  }
}

// One candidate at a time (a marked field with one digit is drawn in the candidate layout),
// so each glyph can be found alone.
TEST_F(SkinPainting, CandidatesSitInKeypadPlaces) {
  struct Case {
    bool inverted;
    int digit;
    int dx, dy;  // the centre, relative to the text rectangle
  } cases[] = {
      {true, 7, 8, 7},   {true, 5, 25, 24}, {true, 1, 8, 41},   {true, 9, 42, 7},
      {true, 3, 42, 41}, {false, 1, 8, 7},  {false, 9, 42, 41}, {false, 6, 42, 24},
  };
  const QRect t = TextRect(0);
  ASSERT_EQ(t.size(), QSize(50, 50));
  for (const Case& c : cases) {
    settings.options.ShowInvNumBlock = c.inverted;
    g().Board.Cells[0] = Bit(c.digit);
    g().Board.Marked.Set(0);
    skin.PaintElement(element::kField + 0, false);
    const QRect ink = InkBox(t, Color(1));
    ASSERT_FALSE(ink.isEmpty()) << c.digit;
    const QPointF centre = Centre(ink);
    EXPECT_NEAR(centre.x(), t.left() + c.dx, 1.5) << c.digit << (c.inverted ? " inv" : "");
    EXPECT_NEAR(centre.y(), t.top() + c.dy, 2.0) << c.digit << (c.inverted ? " inv" : "");
    // Candidates are small: 13 points.
    EXPECT_LT(ink.height(), 15) << c.digit;
  }
}

TEST_F(SkinPainting, AllNineCandidatesFillTheGrid) {
  settings.options.ShowInvNumBlock = true;
  g().Board.Cells[10] = kAllCandidates;
  skin.PaintElement(element::kField + 10, false);
  const QRect t = TextRect(10);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      const QRect zone(t.left() + c * t.width() / 3, t.top() + r * t.height() / 3, t.width() / 3,
                       t.height() / 3);
      EXPECT_FALSE(InkBox(zone, Color(1)).isEmpty()) << r << "," << c;
    }
}

TEST_F(SkinPainting, SingleDigitsAreLargeAndCentred) {
  // 50 high: 25 points; the glyph's ink is as tall as the font's own "8".
  g().Board.Cells[0] = Bit(8);
  skin.PaintElement(element::kField + 0, false);
  const QRect t = TextRect(0);
  QRect ink = InkBox(t, Color(3));
  const int tall50 = QFontMetrics(SkinFont(true, 25)).tightBoundingRect("8").height();
  EXPECT_NEAR(ink.height(), tall50, 1);
  EXPECT_NEAR(Centre(ink).x(), t.left() + 25, 1.5);
  EXPECT_TRUE(InkBox(t, Color(1)).isEmpty());

  // 40 high: 20 points for the digit, 10 points of "Arial" for candidates.
  skin.Layout.FieldTextRects[0].Bottom = skin.Layout.FieldTextRects[0].Top + 40;
  skin.PaintElement(element::kField + 0, false);
  ink = InkBox(TextRect(0), Color(3));
  const int tall40 = QFontMetrics(SkinFont(true, 20)).tightBoundingRect("8").height();
  ASSERT_LT(tall40, tall50 - 3);
  EXPECT_NEAR(ink.height(), tall40, 1);

  g().Board.Marked.Set(0);
  skin.PaintElement(element::kField + 0, false);
  ink = InkBox(TextRect(0), Color(1));
  const int small = QFontMetrics(SkinFont(false, 10)).tightBoundingRect("8").height();
  EXPECT_NEAR(ink.height(), small, 1);
}

TEST_F(SkinPainting, GivenFieldAndSelectionFrame) {
  g().Board.Cells[0] = Bit(4);
  g().Board.Given.Set(0);  // the play logic draws a given field in its extended state
  skin.PaintElement(element::kField + 0, true);
  const QRect r = ToQRect(skin.Layout.ElementRects[45]);
  const QRect t = TextRect(0);
  EXPECT_FALSE(InkBox(t, Color(2)).isEmpty());
  EXPECT_TRUE(InkBox(t, Color(3), 30).isEmpty());
  // The given's background is the extended picture.
  EXPECT_EQ(skin.MainImage.pixel(r.left() + 1, r.top() + 1),
            skin.ImageExtState.pixel(r.left() + 1, r.top() + 1));

  g().SelIndex = 0;
  skin.PaintElement(element::kField + 0, true);
  for (QPoint p : {QPoint(r.left(), r.center().y()), QPoint(r.left() + 1, r.center().y()),
                   QPoint(r.center().x(), r.top() + 1), QPoint(r.right() - 1, r.center().y()),
                   QPoint(r.center().x(), r.bottom())})
    EXPECT_EQ(skin.MainImage.pixel(p), Color(4)) << p.x() << "," << p.y();
  EXPECT_EQ(skin.MainImage.pixel(r.left() + 2, r.top() + 2),
            skin.ImageExtState.pixel(r.left() + 2, r.top() + 2));
  EXPECT_FALSE(InkBox(t, Color(2)).isEmpty());

  g().SelIndex = 1;
  skin.PaintElement(element::kField + 0, true);
  EXPECT_EQ(skin.MainImage.pixel(r.left() + 1, r.center().y()),
            skin.ImageExtState.pixel(r.left() + 1, r.center().y()));
}

TEST_F(SkinPainting, OnlyTheChangedElementIsRepainted) {
  view->changed.clear();
  skin.PaintElement(20, true);
  ASSERT_EQ(view->changed.size(), 1u);
  EXPECT_EQ(view->changed[0], ToQRect(skin.Layout.ElementRects[20]));
  EXPECT_TRUE(skin.ElementStates[20]);
  const QRect r = ToQRect(skin.Layout.ElementRects[20]);
  EXPECT_EQ(skin.MainImage.copy(r), skin.ImageExtState.copy(r));
  skin.PaintElement(20, false);
  EXPECT_EQ(skin.MainImage.copy(r), skin.ImageNormState.copy(r));

  view->changed.clear();
  const QImage before = skin.MainImage;
  skin.PaintElement(129, true);
  skin.PaintElement(-1, true);
  EXPECT_TRUE(view->changed.empty());
  EXPECT_EQ(skin.MainImage, before);
}

TEST_F(SkinPainting, SavePointPaintingSetsItsMenuItem) {
  skin.PaintElement(29, true);
  EXPECT_EQ(host.saveCaptions[2], "Speicherpunkt &3 abrufen");
  EXPECT_TRUE(host.saveChecked[2]);
  skin.PaintElement(29, false);
  EXPECT_EQ(host.saveCaptions[2], "Speicherpunkt &3 setzen");
  EXPECT_FALSE(host.saveChecked[2]);
}

TEST_F(SkinPainting, MoveBarFollowsTheApplicationsActivation) {
  const QRect r = ToQRect(skin.Layout.ElementRects[128]);
  skin.ApplicationDeactivate();
  EXPECT_TRUE(skin.ElementStates[128]);
  EXPECT_EQ(skin.MainImage.copy(r), skin.ImageExtState.copy(r));
  skin.ApplicationActivate();
  EXPECT_FALSE(skin.ElementStates[128]);
  EXPECT_EQ(skin.MainImage.copy(r), skin.ImageNormState.copy(r));
}

TEST_F(SkinPainting, LcdCharacters) {
  enum Expect { kNothing, kGlyph, kBlank };
  struct Case {
    int pos;
    char ch;
    Expect expect;
    int glyph;
  } cases[] = {
      {0, ' ', kNothing, 0}, {1, ' ', kBlank, 0},    {7, '.', kNothing, 0},  {7, ' ', kBlank, 0},
      {0, '5', kGlyph, 5},   {11, '0', kGlyph, 0},   {9, '-', kGlyph, 10},   {1, ':', kGlyph, 11},
      {4, ':', kGlyph, 11},  {7, ',', kGlyph, 12},   {1, '5', kNothing, 0},  {3, ':', kNothing, 0},
      {2, 'x', kNothing, 0}, {12, '1', kNothing, 0}, {-1, '1', kNothing, 0},
  };
  for (const Case& c : cases) {
    skin.MainImage.fill(Qt::magenta);
    view->changed.clear();
    skin.DrawLcdChar(c.pos, c.ch);
    if (c.expect == kNothing) {
      EXPECT_TRUE(view->changed.empty()) << c.pos << " '" << c.ch << "'";
      EXPECT_EQ(skin.MainImage.pixel(830, 220), qRgb(255, 0, 255));
      continue;
    }
    const QRect p = ToQRect(skin.Layout.LcdLayout.Positions[c.pos]);
    ASSERT_EQ(view->changed.size(), 1u);
    EXPECT_EQ(view->changed[0], p);
    if (c.expect == kBlank) {
      QImage blank(p.size(), QImage::Format_RGB32);
      blank.fill(Color(0));
      EXPECT_EQ(skin.MainImage.copy(p), blank) << c.pos;
    } else {
      EXPECT_EQ(skin.MainImage.copy(p),
                skin.ImageExtState.copy(ToQRect(skin.Layout.LcdLayout.Glyphs[c.glyph])))
          << c.pos << " '" << c.ch << "'";
    }
  }

  // A glyph of another size than its place draws nothing.
  skin.Layout.LcdLayout.Glyphs[3].Right += 1;
  view->changed.clear();
  skin.DrawLcdChar(2, '3');
  EXPECT_TRUE(view->changed.empty());
}

// The clock sets all six digits every second: a cell that keeps its character is neither
// drawn nor repainted, a changed one is repainted alone, and a cell painted over by something
// else shows its character again at the next call.
TEST_F(SkinPainting, OnlyChangedLcdCellsAreRepainted) {
  auto shows = [&](int pos, int glyph) {
    return skin.MainImage.copy(ToQRect(skin.Layout.LcdLayout.Positions[pos])) ==
           skin.ImageExtState.copy(ToQRect(skin.Layout.LcdLayout.Glyphs[glyph]));
  };
  const std::string first = "0:00:07", second = "0:00:08";
  constexpr int kTimeDigits[] = {0, 2, 3, 5, 6};
  for (int pos : kTimeDigits) skin.DrawLcdChar(pos, first[static_cast<size_t>(pos)]);
  view->changed.clear();
  for (int pos : kTimeDigits) skin.DrawLcdChar(pos, second[static_cast<size_t>(pos)]);
  ASSERT_EQ(view->changed.size(), 1u);
  EXPECT_EQ(view->changed[0], ToQRect(skin.Layout.LcdLayout.Positions[6]));
  EXPECT_TRUE(shows(6, 8));
  EXPECT_TRUE(shows(5, 0));

  // The blinking separator: on, off, on; each change is drawn.
  view->changed.clear();
  for (char ch : {':', ' ', ':', ':'}) skin.DrawLcdChar(1, ch);
  EXPECT_EQ(view->changed.size(), 3u);
  EXPECT_TRUE(shows(1, 11));

  // Painted over by an element placed on the display: drawn again.
  skin.Layout.ElementRects[element::kRemoveDigit] = skin.Layout.LcdLayout.Positions[6];
  skin.PaintElement(element::kRemoveDigit, false);
  EXPECT_FALSE(shows(6, 8));
  view->changed.clear();
  skin.DrawLcdChar(6, '8');
  ASSERT_EQ(view->changed.size(), 1u);
  EXPECT_TRUE(shows(6, 8));
  // A new skin starts with a fresh picture and draws again what the display showed; then the
  // same character costs nothing and the next one is drawn.
  skin.ApplySkin(LoadSkin(&ProgramModule()));
  EXPECT_TRUE(shows(6, 8));
  EXPECT_TRUE(shows(1, 11));
  view->changed.clear();
  skin.DrawLcdChar(6, '8');
  EXPECT_TRUE(view->changed.empty());
  skin.DrawLcdChar(6, '9');
  ASSERT_EQ(view->changed.size(), 1u);
  EXPECT_TRUE(shows(6, 9));
}

TEST_F(SkinPainting, IndicatorsAreComposedOncePerChange) {
  TUnitInfo info{};
  info[0] = UnitEntry{0x01FF, 0x03FE};       // column 0
  info[9 + 4] = UnitEntry{0x01FF, 0x03FE};   // row 4
  info[18 + 8] = UnitEntry{0x01FF, 0x03FE};  // block 8
  // The marks are the play logic's: drawing the indicators leaves them alone.
  g().Board.Cells[36] = Bit(3);
  g().Board.Marked.Set(36);

  skin.DrawCompletionIndicators(CompleteUnitsOf(info));
  EXPECT_EQ(skin.IndicatorCompositions(), 1);
  EXPECT_EQ(skin.LastCompleteSets, (CompleteUnits{0x001, 0x010, 0x100}));
  // Row and column places cross; compare the parts that only one picture covers: column 0
  // above row 4, row 4 left of column 0, all of block 8, and the unlit column 1.
  auto same = [&](const QImage& from, QRect src, QRect dst) {
    return skin.MainImage.copy(dst) == from.copy(src);
  };
  EXPECT_TRUE(same(skin.ImageExtState, QRect(833, 65, 6, 55), QRect(852, 65, 6, 55)));
  EXPECT_TRUE(same(skin.ImageExtState, QRect(841, 57, 11, 6), QRect(841, 120, 11, 6)));
  EXPECT_TRUE(same(skin.ImageExtState, QRect(847, 71, 32, 32), QRect(919, 143, 32, 32)));
  EXPECT_TRUE(same(skin.ImageNormState, QRect(860, 65, 6, 55), QRect(860, 65, 6, 55)));
  EXPECT_FALSE(same(skin.ImageNormState, QRect(852, 65, 6, 55), QRect(852, 65, 6, 55)));
  const TRect area = skin.Layout.IndicatorArea;
  EXPECT_TRUE(g().Board.Marked.Test(36));

  view->changed.clear();
  skin.DrawCompletionIndicators(CompleteUnitsOf(info));
  EXPECT_EQ(skin.IndicatorCompositions(), 1);
  EXPECT_TRUE(view->changed.empty());

  skin.DrawCompletionIndicators(CompleteUnitsOf(TUnitInfo{}));
  EXPECT_EQ(skin.IndicatorCompositions(), 2);
  EXPECT_EQ(skin.MainImage.copy(ToQRect(area)), skin.ImageNormState.copy(ToQRect(area)));
}

TEST_F(SkinPainting, HitTests) {
  TElementKind kind;
  int32_t value;
  EXPECT_EQ(skin.HitTestElement(226, 94, kind, value), -1);
  EXPECT_EQ(kind, ekNone);
  EXPECT_EQ(value, -1);
  EXPECT_EQ(skin.HitTestElement(20, 20, kind, value), 126);
  EXPECT_EQ(kind, ekWindowButton);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(skin.HitTestElement(-3, 5000, kind, value), -1);

  struct Range {
    int first, last;
    TElementKind kind;
    int firstValue;
  } ranges[] = {{0, 8, ekRemoveDigit, 1},     {9, 17, ekAddDigit, 1},    {18, 26, ekSetDigit, 1},
                {27, 35, ekSavePoint, 0},     {36, 44, ekMenuButton, 0}, {45, 125, ekField, 0},
                {126, 128, ekWindowButton, 0}};
  for (const Range& r : ranges)
    for (int e = r.first; e <= r.last; ++e) {
      const QPoint c = ToQRect(skin.Layout.ElementRects[e]).center();
      EXPECT_EQ(skin.HitTestElement(c.x(), c.y(), kind, value), e);
      EXPECT_EQ(kind, r.kind) << e;
      EXPECT_EQ(value, r.firstValue + e - r.first) << e;
    }
}

TEST_F(SkinPainting, SkinKeyToElementReadsTheRedByte) {
  EXPECT_EQ(skin.SkinKeyToElement(0x00FFFF00 | 50), 36);
  EXPECT_EQ(skin.SkinKeyToElement(180), 125);
  EXPECT_EQ(skin.SkinKeyToElement(255), -1);
  skin.Layout.SkinColorKeys[7] = 3;  // two elements with one key: the lower wins
  EXPECT_EQ(skin.SkinKeyToElement(3), 3);
}

}  // namespace
}  // namespace nb
