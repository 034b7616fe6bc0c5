#include "collection/board_renderer.h"

#include "collection/mul_div.h"
#include "engine/board.h"

namespace nb {
namespace {

// One call's target and layout, held for the geometry helpers.
struct Frame {
  TRect target;
  const BoardLayout* layout;

  TRect Scale(const TRect& r) const { return ScaleRect(target, *layout, r); }
  void Polygon(DrawingSurface& s, const std::array<TPoint, 6>& logical) const {
    std::array<TPoint, 6> pts;
    for (size_t i = 0; i < pts.size(); ++i) pts[i] = ScalePoint(target, *layout, logical[i]);
    s.Polygon(pts.data(), static_cast<int>(pts.size()));
  }
};

bool IsSingleDigit(CellMask m) {
  return DigitOfMask(m) >= 1;
}

void DrawBevels(DrawingSurface& s, const Frame& f) {
  const auto& p = FramePoints;
  s.SelectPen(PenKind::None);
  s.SelectBrush(kWhite);
  f.Polygon(s, {p[0], p[1], p[3], p[2], p[4], p[6]});
  s.SelectBrush(kDarkGrey);
  f.Polygon(s, {p[1], p[3], p[5], p[4], p[6], p[7]});
  // Shaded left and top edges, then lit bottom and right edges: the cells look sunken.
  for (int cell = 0; cell < kCellCount; ++cell) {
    const auto [o, i] = CellRects(*f.layout, cell);
    f.Polygon(s, {TPoint{o.Left, o.Bottom},
                  {o.Left, o.Top},
                  {o.Right, o.Top},
                  {i.Right, i.Top},
                  {i.Left, i.Top},
                  {i.Left, i.Bottom}});
  }
  s.SelectBrush(kWhite);
  for (int cell = 0; cell < kCellCount; ++cell) {
    const auto [o, i] = CellRects(*f.layout, cell);
    f.Polygon(s, {TPoint{o.Left, o.Bottom},
                  {o.Right, o.Bottom},
                  {o.Right, o.Top},
                  {i.Right, i.Top},
                  {i.Right, i.Bottom},
                  {i.Left, i.Bottom}});
  }
}

std::string DigitText(int d) {
  return std::string(1, static_cast<char>('0' + d));
}

void DrawCandidates(DrawingSurface& s, const Frame& f, const TBoardRecord& board, int32_t w,
                    int32_t h, bool invert) {
  for (int cell = 0; cell < kCellCount; ++cell) {
    const CellMask m = board.Cells[cell];
    if (IsSingleDigit(m)) continue;
    const TRect in = f.Scale(CellRects(*f.layout, cell).Inner);
    for (int r = 0; r < 3; ++r) {
      const int rr = invert ? 2 - r : r;
      for (int c = 0; c < 3; ++c) {
        const int d = r * 3 + 1 + c;
        if (!(m & (1u << d))) continue;
        const TRect sub{in.Left + MulDiv(w, c, 3), in.Top + MulDiv(h, rr, 3),
                        in.Left + MulDiv(w, c + 1, 3), in.Top + MulDiv(h, rr + 1, 3)};
        s.DrawTextCentered(sub, DigitText(d));
      }
    }
  }
}

std::string TitleText(const std::string& format, const std::string& name) {
  std::string out = format;
  const size_t at = out.find("%s");
  if (at != std::string::npos) out.replace(at, 2, name);
  return out;
}

}  // namespace

StyleColours ColoursOfStyle(uint8_t style) {
  switch (style) {
    case 1:
      return {kWhite, kBlack, kBlack};
    case 2:
      return {{255, 255, 0}, {128, 0, 0}, kEnteredBlue};
    case 3:
      return {{166, 202, 240}, {212, 0, 0}, kEnteredBlue};
    default:
      return {{155, 170, 235}, {192, 0, 0}, kEnteredBlue};
  }
}

const BoardLayout& LayoutOfStyle(uint8_t style) {
  return style == kStyleBlackWhite ? PlainLayout : BevelLayout;
}

CellRectPair CellRects(const BoardLayout& l, int cell) {
  const int b = BlockOf(cell);
  const int p = PosInBlock(cell);
  TRect o;
  o.Left = (b % 3) * l.BlockPitch + l.Margin + (p % 3) * l.CellPitch;
  o.Top = (b / 3) * l.BlockPitch + l.Margin + (p / 3) * l.CellPitch;
  o.Right = o.Left + l.CellSize;
  o.Bottom = o.Top + l.CellSize;
  const TRect i{o.Left + l.Inset, o.Top + l.Inset, o.Right - l.Inset, o.Bottom - l.Inset};
  return {o, i};
}

TPoint ScalePoint(const TRect& t, const BoardLayout& l, TPoint p) {
  return {t.Left + MulDiv(t.Right - t.Left, p.X, l.Extent),
          t.Top + MulDiv(t.Bottom - t.Top, p.Y, l.Extent)};
}

TRect ScaleRect(const TRect& t, const BoardLayout& l, const TRect& r) {
  const TPoint a = ScalePoint(t, l, {r.Left, r.Top});
  const TPoint b = ScalePoint(t, l, {r.Right, r.Bottom});
  return {a.X, a.Y, b.X, b.Y};
}

void DrawBoard(DrawingSurface* surface, int32_t width, int32_t height, int32_t left, int32_t top,
               uint8_t style, const TBoardRecord& board, bool showTitle,
               const RenderOptions& options) {
  if (!surface) return;
  DrawingSurface& s = *surface;
  const bool plain = style == kStyleBlackWhite;
  const StyleColours colours = ColoursOfStyle(style);
  Frame f{{left, top, left + width, top + height}, &LayoutOfStyle(style)};

  s.SelectPen(PenKind::Black);
  s.SelectBrush(plain ? kBlack : kLightGrey);
  s.Rectangle(f.target);
  if (plain) {
    s.SelectBrush(kWhite);
    for (int cell = 0; cell < kCellCount; ++cell)
      s.Rectangle(f.Scale(CellRects(*f.layout, cell).Outer));
  } else {
    // The black outline stays outside the frame.
    f.target = {f.target.Left + 1, f.target.Top + 1, f.target.Right - 1, f.target.Bottom - 1};
    DrawBevels(s, f);
  }

  const TRect cell0 = f.Scale(CellRects(*f.layout, 0).Inner);
  const int32_t w = cell0.Width();
  const int32_t h = cell0.Height();
  s.SetTransparentBackground();

  s.SetTextColor(colours.GivenText);
  s.SelectFont(FontFace::ArialBlack, h);
  if (!plain) s.SelectBrush(colours.GivenFill);
  for (int cell = 0; cell < kCellCount; ++cell) {
    if (!board.Given.Test(cell)) continue;
    const TRect in = f.Scale(CellRects(*f.layout, cell).Inner);
    if (!plain) s.FillRect(in);
    // Only a file can make a given that is not one digit: it shows no digit at all.
    const int d = DigitOfMask(board.Cells[cell]);
    if (d >= 1) s.DrawTextCentered(in, DigitText(d));
  }
  s.DeleteFont();

  s.SetTextColor(colours.EnteredText);
  s.SelectFont(FontFace::Arial, MulDiv(h, kEnteredFontPercent, 100));
  for (int cell = 0; cell < kCellCount; ++cell) {
    if (board.Given.Test(cell) || !IsSingleDigit(board.Cells[cell])) continue;
    s.DrawTextCentered(f.Scale(CellRects(*f.layout, cell).Inner),
                       DigitText(DigitOfMask(board.Cells[cell])));
  }
  s.DeleteFont();

  s.SelectFont(FontFace::ArialBlack, MulDiv(h, kCandidateFontPercent, 100));
  DrawCandidates(s, f, board, w, h, options.ShowInvNumBlock);
  s.DeleteFont();

  if (showTitle && board.NameLength > 0) {
    const int32_t th = MulDiv(h, kTitleFontPercent, 100);
    const int32_t gap = MulDiv(h, kTitleGapPercent, 100);
    s.SelectFont(FontFace::Arial, th);
    s.DrawTextClipped(
        {f.target.Left, f.target.Bottom + gap, f.target.Right, f.target.Bottom + gap + th},
        TitleText(options.TitleFormat, board.Name()));
    s.DeleteFont();
  }
  s.RestorePenAndBrush();
}

}  // namespace nb
