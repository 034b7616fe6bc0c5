#include "collection/board_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "collection/mul_div.h"
#include "collection/recording_surface.h"

namespace nb {

void PrintTo(const TPoint& p, std::ostream* os) {
  *os << "(" << p.X << ", " << p.Y << ")";
}
void PrintTo(const TRect& r, std::ostream* os) {
  *os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}

namespace {

TEST(MulDivTest, RoundsToNearestWithHalvesAwayFromZero) {
  struct Case {
    int32_t a, b, c, expected;
  };
  const Case cases[] = {
      {387, 10, 389, 10}, {387, 45, 389, 45},
      {387, 12, 389, 12}, {1, 1, 2, 1},
      {3, 1, 2, 2},       {-1, 1, 2, -1},
      {-3, 1, 2, -2},     {5, 1, -2, -3},
      {-5, -1, 2, 3},     {31, 38, 100, 12},
      {31, 60, 100, 19},  {31, 10, 100, 3},
      {7, 1, 3, 2},       {8, 1, 3, 3},
      {0, 5, 7, 0},       {2000000000, 3, 4, 1500000000},  // the product needs 64 bits
  };
  for (const auto& c : cases)
    EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(MulDivTest, DivisionByZeroAndOverflowGiveMinusOne) {
  EXPECT_EQ(MulDiv(5, 5, 0), -1);
  EXPECT_EQ(MulDiv(2000000000, 2000000000, 1), -1);
}

TEST(CellRectsTest, BlocksAndCellsFollowTheLayouts) {
  EXPECT_EQ(CellRects(PlainLayout, 0).Outer, (TRect{2, 2, 37, 37}));
  EXPECT_EQ(CellRects(PlainLayout, 0).Inner, (TRect{2, 2, 37, 37}));
  EXPECT_EQ(CellRects(BevelLayout, 0).Inner, (TRect{12, 12, 43, 43}));
  // Cell 80: block 8, position 8.
  EXPECT_EQ(CellRects(PlainLayout, 80).Outer, (TRect{292, 292, 327, 327}));
  EXPECT_EQ(CellRects(BevelLayout, 80).Outer, (TRect{344, 344, 379, 379}));
  // Cell 30 is the first of block 4.
  EXPECT_EQ(CellRects(BevelLayout, 30).Outer, (TRect{137, 137, 172, 172}));
}

class RendererTest : public ::testing::Test {
 protected:
  RecordingSurface Draw(int32_t w, int32_t h, int32_t left, int32_t top, uint8_t style,
                        bool title = false, RenderOptions options = {}) {
    RecordingSurface s;
    DrawBoard(&s, w, h, left, top, style, board_, title, options);
    return s;
  }
  void Give(int cell, int digit) {
    board_.Cells[cell] = static_cast<CellMask>(1u << digit);
    board_.Given.Set(cell);
  }
  static std::vector<RecordedCall> TextsIn(const RecordingSurface& s, const TRect& r) {
    std::vector<RecordedCall> out;
    for (const auto& c : s.CallsOf(RecordedOp::TextCentered))
      if (c.Rect.Left >= r.Left && c.Rect.Right <= r.Right && c.Rect.Top >= r.Top &&
          c.Rect.Bottom <= r.Bottom)
        out.push_back(c);
    return out;
  }

  TBoardRecord board_;
};

TEST_F(RendererTest, ColourAtBoardSizeShrinksTheTargetAndSizesTheFonts) {
  Give(0, 5);
  board_.Cells[1] = 1u << 6;  // entered
  board_.Cells[2] = 0x0016;   // candidates 1 2 4
  board_.SetName("12.3.4");
  const auto s = Draw(389, 389, 0, 0, kStyleColour, true);

  const auto rects = s.CallsOf(RecordedOp::Rectangle);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].Rect, (TRect{0, 0, 389, 389}));
  EXPECT_EQ(rects[0].Pen, PenKind::Black);
  EXPECT_EQ(rects[0].Brush, kLightGrey);

  const auto fills = s.CallsOf(RecordedOp::FillRect);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].Rect, (TRect{13, 13, 44, 44}));
  EXPECT_EQ(fills[0].Brush, (TColor{155, 170, 235}));

  const auto texts = s.CallsOf(RecordedOp::TextCentered);
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[0].Text, "5");
  EXPECT_EQ(texts[0].Rect, (TRect{13, 13, 44, 44}));
  EXPECT_EQ(texts[0].Font, (RecordedFont{FontFace::ArialBlack, 31}));
  EXPECT_EQ(texts[0].TextColour, (TColor{192, 0, 0}));
  EXPECT_TRUE(texts[0].Transparent);
  EXPECT_EQ(texts[1].Text, "6");
  EXPECT_EQ(texts[1].Font, (RecordedFont{FontFace::Arial, 19}));
  EXPECT_EQ(texts[1].TextColour, kEnteredBlue);
  const TRect in2 = ScaleRect({1, 1, 388, 388}, BevelLayout, CellRects(BevelLayout, 2).Inner);
  EXPECT_EQ(texts[2].Text, "1");
  EXPECT_EQ(texts[2].Font, (RecordedFont{FontFace::ArialBlack, 12}));
  EXPECT_EQ(texts[2].Rect, (TRect{in2.Left, in2.Top, in2.Left + 10, in2.Top + 10}));
  EXPECT_EQ(texts[3].Text, "2");
  EXPECT_EQ(texts[3].Rect, (TRect{in2.Left + 10, in2.Top, in2.Left + 21, in2.Top + 10}));
  EXPECT_EQ(texts[4].Text, "4");
  EXPECT_EQ(texts[4].Rect, (TRect{in2.Left, in2.Top + 10, in2.Left + 10, in2.Top + 21}));

  const auto titles = s.CallsOf(RecordedOp::TextClipped);
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(titles[0].Text, "Sudoku Nr. 12.3.4");
  EXPECT_EQ(titles[0].Rect, (TRect{1, 391, 388, 403}));
  EXPECT_EQ(titles[0].Font, (RecordedFont{FontFace::Arial, 12}));
  EXPECT_EQ(titles[0].TextColour, kEnteredBlue);
}

TEST_F(RendererTest, BlackAndWhiteDrawsWhiteCellsOnABlackBoard) {
  Give(80, 9);
  const auto s = Draw(329, 329, 0, 0, kStyleBlackWhite);
  const auto rects = s.CallsOf(RecordedOp::Rectangle);
  ASSERT_EQ(rects.size(), 82u);
  EXPECT_EQ(rects[0].Rect, (TRect{0, 0, 329, 329}));
  EXPECT_EQ(rects[0].Brush, kBlack);
  EXPECT_EQ(rects[1].Rect, (TRect{2, 2, 37, 37}));
  EXPECT_EQ(rects[1].Brush, kWhite);
  EXPECT_EQ(rects[1].Pen, PenKind::Black);
  EXPECT_TRUE(s.CallsOf(RecordedOp::Polygon).empty());
  EXPECT_TRUE(s.CallsOf(RecordedOp::FillRect).empty());
  const auto texts = s.CallsOf(RecordedOp::TextCentered);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Rect, (TRect{292, 292, 327, 327}));
  EXPECT_EQ(texts[0].TextColour, kBlack);
  EXPECT_EQ(texts[0].Font, (RecordedFont{FontFace::ArialBlack, 35}));
}

TEST_F(RendererTest, BevelsAreTheFrameThenTwoPolygonsPerCell) {
  const auto s = Draw(389, 389, 0, 0, kStyleColour);
  const auto polys = s.CallsOf(RecordedOp::Polygon);
  ASSERT_EQ(polys.size(), 2u + 2u * kCellCount);
  for (const auto& p : polys) {
    EXPECT_EQ(p.Pen, PenKind::None);
    EXPECT_EQ(p.Points.size(), 6u);
  }
  // Frame light part P0 P1 P3 P2 P4 P6, scaled onto (1, 1, 388, 388).
  EXPECT_EQ(polys[0].Points,
            (std::vector<TPoint>{{1, 1}, {1, 388}, {3, 386}, {3, 3}, {386, 3}, {388, 1}}));
  EXPECT_EQ(polys[0].Brush, kWhite);
  EXPECT_EQ(polys[1].Brush, kDarkGrey);
  // Cell 0's shaded part, then (after all shaded parts) its lit part.
  EXPECT_EQ(polys[2].Points,
            (std::vector<TPoint>{{11, 46}, {11, 11}, {46, 11}, {44, 13}, {13, 13}, {13, 44}}));
  EXPECT_EQ(polys[2].Brush, kDarkGrey);
  EXPECT_EQ(polys[2 + kCellCount].Points,
            (std::vector<TPoint>{{11, 46}, {46, 46}, {46, 11}, {44, 13}, {44, 44}, {13, 44}}));
  EXPECT_EQ(polys[2 + kCellCount].Brush, kWhite);
}

TEST_F(RendererTest, StylesPickTheirColours) {
  struct Case {
    uint8_t style;
    TColor fill, given;
  };
  const Case cases[] = {{2, {255, 255, 0}, {128, 0, 0}},
                        {3, {166, 202, 240}, {212, 0, 0}},
                        {0, {155, 170, 235}, {192, 0, 0}},
                        {4, {155, 170, 235}, {192, 0, 0}},
                        {255, {155, 170, 235}, {192, 0, 0}}};
  Give(40, 3);
  for (const auto& c : cases) {
    const auto s = Draw(389, 389, 0, 0, c.style);
    const auto fills = s.CallsOf(RecordedOp::FillRect);
    ASSERT_EQ(fills.size(), 1u) << int(c.style);
    EXPECT_EQ(fills[0].Brush, c.fill) << int(c.style);
    EXPECT_EQ(s.CallsOf(RecordedOp::TextCentered).at(0).TextColour, c.given) << int(c.style);
  }
}

TEST_F(RendererTest, StyleZeroAndStyleSixGiveTheSamePicture) {
  Give(3, 4);
  board_.Cells[7] = kAllCandidates;
  const auto a = Draw(500, 450, 7, 9, 0);
  const auto b = Draw(500, 450, 7, 9, 6);
  ASSERT_EQ(a.Calls().size(), b.Calls().size());
  for (size_t i = 0; i < a.Calls().size(); ++i) {
    EXPECT_EQ(a.Calls()[i].Rect, b.Calls()[i].Rect);
    EXPECT_EQ(a.Calls()[i].Points, b.Calls()[i].Points);
    EXPECT_EQ(a.Calls()[i].Brush, b.Calls()[i].Brush);
    EXPECT_EQ(a.Calls()[i].Text, b.Calls()[i].Text);
  }
}

TEST_F(RendererTest, CellMasksDecideWhatIsWritten) {
  board_.Cells[0] = kAllCandidates;
  board_.Cells[1] = 0x0001;  // bit 0 alone carries no digit
  board_.Cells[2] = 1u << 8;
  const auto s = Draw(389, 389, 0, 0, kStyleColour);
  const TRect t{1, 1, 388, 388};
  const auto in0 = TextsIn(s, ScaleRect(t, BevelLayout, CellRects(BevelLayout, 0).Inner));
  ASSERT_EQ(in0.size(), 9u);
  for (int d = 1; d <= 9; ++d) {
    EXPECT_EQ(in0[d - 1].Text, std::string(1, char('0' + d)));
    EXPECT_EQ(in0[d - 1].Font->Face, FontFace::ArialBlack);
  }
  EXPECT_TRUE(TextsIn(s, ScaleRect(t, BevelLayout, CellRects(BevelLayout, 1).Inner)).empty());
  const auto in2 = TextsIn(s, ScaleRect(t, BevelLayout, CellRects(BevelLayout, 2).Inner));
  ASSERT_EQ(in2.size(), 1u);
  EXPECT_EQ(in2[0].Text, "8");
  EXPECT_EQ(in2[0].Font->Face, FontFace::Arial);
}

TEST_F(RendererTest, AGivenThatIsNotOneDigitIsFilledButShowsNothingInItsCentre) {
  for (CellMask bad : {CellMask(0), CellMask(0x0001), CellMask(0x0006)}) {
    board_ = {};
    board_.Cells[10] = bad;
    board_.Given.Set(10);
    const auto s = Draw(389, 389, 0, 0, kStyleColour);
    const TRect in = ScaleRect({1, 1, 388, 388}, BevelLayout, CellRects(BevelLayout, 10).Inner);
    ASSERT_EQ(s.CallsOf(RecordedOp::FillRect).size(), 1u);
    for (const auto& c : TextsIn(s, in)) {
      EXPECT_NE(c.Rect, in) << "mask " << bad;
      EXPECT_NE(c.Font->CellHeight, in.Height()) << "mask " << bad;
    }
  }
}

TEST_F(RendererTest, InvertedCandidatesFollowTheKeypad) {
  board_.Cells[0] = 0x000E | (1u << 7);  // 1 2 3 and 7
  RenderOptions inverted;
  inverted.ShowInvNumBlock = true;
  const auto normal = Draw(389, 389, 0, 0, kStyleColour);
  const auto keypad = Draw(389, 389, 0, 0, kStyleColour, false, inverted);
  auto topOf = [](const RecordingSurface& s, const std::string& digit) {
    for (const auto& c : s.CallsOf(RecordedOp::TextCentered))
      if (c.Text == digit) return c.Rect.Top;
    return -1;
  };
  EXPECT_EQ(topOf(normal, "1"), 13);
  EXPECT_EQ(topOf(normal, "7"), 13 + 21);
  EXPECT_EQ(topOf(keypad, "1"), 13 + 21);
  EXPECT_EQ(topOf(keypad, "7"), 13);
}

TEST_F(RendererTest, StretchedTargetsScaleEachAxisAndTheFontsFollowTheHeight) {
  Give(0, 1);
  const auto s = Draw(200, 400, 0, 0, kStyleColour);
  const auto text = s.CallsOf(RecordedOp::TextCentered).at(0);
  EXPECT_EQ(text.Rect, (TRect{1 + MulDiv(198, 12, 389), 1 + MulDiv(398, 12, 389),
                              1 + MulDiv(198, 43, 389), 1 + MulDiv(398, 43, 389)}));
  EXPECT_EQ(text.Font->CellHeight, text.Rect.Height());
  EXPECT_GT(text.Rect.Height(), text.Rect.Width());
}

TEST_F(RendererTest, NothingIsDrawnOutsideTheTargetWithoutATitle) {
  board_.SetName("7.1.1");
  const auto withoutTitle = Draw(389, 389, 20, 30, kStyleColour, false);
  board_.SetName("");
  const auto withoutName = Draw(389, 389, 20, 30, kStyleColour, true);
  for (const auto* s : {&withoutTitle, &withoutName}) {
    EXPECT_TRUE(s->CallsOf(RecordedOp::TextClipped).empty());
    EXPECT_TRUE(s->CallsOf(RecordedOp::TextCentered).empty());  // an empty board: grid only
    for (const auto& c : s->Calls()) {
      for (const auto& p : c.Points) {
        EXPECT_GE(p.X, 20);
        EXPECT_LE(p.Y, 30 + 389);
      }
      if (c.Op == RecordedOp::Rectangle) {
        EXPECT_LE(c.Rect.Bottom, 30 + 389);
      }
    }
  }
}

TEST_F(RendererTest, TheSurfaceIsLeftAsItWasFoundExceptForTheText) {
  board_.SetName("1.1.1");
  board_.Cells[5] = 0x00F0;
  for (uint8_t style : {uint8_t(1), uint8_t(6)}) {
    const auto s = Draw(300, 300, 0, 0, style, true);
    EXPECT_EQ(s.OpenFonts(), 0);
    EXPECT_EQ(s.Calls().back().Op, RecordedOp::RestorePenAndBrush);
    int selects = 0;
    for (const auto& c : s.Calls()) {
      if (c.Op == RecordedOp::SelectFont) {
        EXPECT_EQ(++selects, 1);
      }
      if (c.Op == RecordedOp::DeleteFont) --selects;
    }
  }
}

// A device that has no surface (a printer that refused its document) gets nothing drawn: the
// call returns at once, for any board in either style, title and all.
TEST(RendererNullTest, ANullSurfaceDrawsNothing) {
  TBoardRecord board;
  board.SetName("1.1.1");
  board.Cells[0] = 1u << 5;
  board.Given.Set(0);
  board.Cells[1] = 1u << 7;
  board.Cells[2] = 0x00F0;
  EXPECT_EXIT(
      {
        for (uint8_t style : {kStyleColour, kStyleBlackWhite})
          DrawBoard(nullptr, 389, 389, 0, 0, style, board, true);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace nb
