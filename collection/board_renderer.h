// DrawBoard: one board record as a complete Sudoku picture on any drawing surface, from two
// fixed layouts in a logical square that is scaled onto the target rectangle.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "collection/drawing_surface.h"
#include "engine/types.h"

namespace nb {

struct BoardLayout {
  int32_t Inset;       // inner (text) rectangle of a cell inside its outer rectangle
  int32_t CellSize;    // side of a cell's outer rectangle
  int32_t Margin;      // first block from the square's edge
  int32_t CellPitch;   // neighbouring cells inside a block
  int32_t BlockPitch;  // neighbouring blocks
  int32_t Extent;      // side of the logical square
};

inline constexpr BoardLayout PlainLayout{0, 35, 2, 36, 109, 329};
inline constexpr BoardLayout BevelLayout{2, 35, 10, 40, 127, 389};

// The raised frame of BevelLayout, P0..P7.
inline constexpr std::array<TPoint, 8> FramePoints{
    {{0, 0}, {0, 389}, {2, 2}, {2, 387}, {387, 2}, {387, 387}, {389, 0}, {389, 389}}};

constexpr uint8_t kStyleBlackWhite = 1;
constexpr uint8_t kStyleColour = 6;

inline constexpr TColor kWhite{255, 255, 255};
inline constexpr TColor kBlack{0, 0, 0};
inline constexpr TColor kDarkGrey{128, 128, 128};
inline constexpr TColor kLightGrey{192, 192, 192};
inline constexpr TColor kEnteredBlue{0, 0, 255};

struct StyleColours {
  TColor GivenFill;
  TColor GivenText;
  TColor EnteredText;
};
// The colours of Style; style 1 fills givens white and writes everything black.
StyleColours ColoursOfStyle(uint8_t style);
const BoardLayout& LayoutOfStyle(uint8_t style);

struct CellRectPair {
  TRect Outer;
  TRect Inner;
};
// Logical rectangles of Cell in Layout.
CellRectPair CellRects(const BoardLayout& layout, int cell);
// Device rectangle of a logical one: the axes scale independently onto Target.
TRect ScaleRect(const TRect& target, const BoardLayout& layout, const TRect& logical);
TPoint ScalePoint(const TRect& target, const BoardLayout& layout, TPoint logical);

// Font heights in pixels, from the height H of cell 0's scaled inner rectangle.
constexpr int32_t kEnteredFontPercent = 60;
constexpr int32_t kCandidateFontPercent = 38;
constexpr int32_t kTitleFontPercent = 38;
constexpr int32_t kTitleGapPercent = 10;

struct RenderOptions {
  bool ShowInvNumBlock = false;  // candidates laid out like a numeric keypad, 7 8 9 on top
  // TextId::RenderedBoardHeading, which the game passes; its %s becomes the board's name.
  std::string TitleFormat = "Sudoku Nr. %s";
};

// Draws Board into (Left, Top, Left + Width, Top + Height) of Surface; with ShowTitle and a
// non-empty name, a title line goes below that rectangle. A null Surface draws nothing.
void DrawBoard(DrawingSurface* surface, int32_t width, int32_t height, int32_t left, int32_t top,
               uint8_t style, const TBoardRecord& board, bool showTitle,
               const RenderOptions& options = {});

}  // namespace nb
