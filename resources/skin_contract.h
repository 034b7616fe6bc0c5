// What a skin and the game agree on: the 129 elements of the main window and their numbering,
// the resources a skin module provides with their numbers and sizes, and the entries of its
// tables. The game's skin loader and painting, the play logic and the skin generator take them
// from here; the example skin's resources/skins/example/skin_ids.h spells the resource numbers
// out for skin authors, and a test holds it to this header.
#pragma once

#include <cstdint>

namespace nb {

// ---- Elements ----

// What an element is, as the hit test reports it.
enum TElementKind : uint8_t {
  ekNone = 0,
  ekRemoveDigit = 1,
  ekAddDigit = 2,
  ekSetDigit = 3,
  ekSavePoint = 4,
  ekMenuButton = 5,
  ekField = 6,
  ekWindowButton = 7,
};

inline constexpr int kElementCount = 129;

// First element of each group.
namespace element {
inline constexpr int kRemoveDigit = 0;
inline constexpr int kAddDigit = 9;
inline constexpr int kSetDigit = 18;
inline constexpr int kSavePoint = 27;
inline constexpr int kMenuButton = 36;
inline constexpr int kField = 45;
inline constexpr int kClose = 126;
inline constexpr int kMinimize = 127;
inline constexpr int kMoveBar = 128;
// The fields 0..80, row-major, are elements kField + 0..80.
inline constexpr int kFieldCount = 81;
}  // namespace element

// The nine menu buttons, elements kMenuButton + 0..8.
inline constexpr int kMenuButtonCount = 9;

namespace MenuButton {
inline constexpr int Files = 0;
inline constexpr int Samples = 1;
inline constexpr int Start = 2;
inline constexpr int Undo = 3;
inline constexpr int Redo = 4;
inline constexpr int Return = 5;
inline constexpr int ClearMem = 6;
inline constexpr int Options = 7;
inline constexpr int Help = 8;
}  // namespace MenuButton

// ---- Resources ----

// A rectangle in a skin resource: x, y, w, h as little-endian signed 16-bit integers.
inline constexpr int32_t kSmallRectSize = 8;

// The clock and step display (RCDATA kLcdLayout): 12 positions on the window, then 14 glyphs in
// the extended-state bitmap, then 5 colours of 32 bits each, lowest byte red.
namespace lcd {
inline constexpr int kPositionCount = 12;
inline constexpr int kGlyphCount = 14;
inline constexpr int kColorCount = 5;
// Glyphs 0..9 are the digits.
inline constexpr int kGlyphMinus = 10;
inline constexpr int kGlyphColon = 11;
inline constexpr int kGlyphComma = 12;
inline constexpr int kGlyphBlank = 13;
inline constexpr int kColorBackground = 0;
inline constexpr int kColorCandidate = 1;
inline constexpr int kColorGiven = 2;
inline constexpr int kColorSingle = 3;
inline constexpr int kColorFrame = 4;
}  // namespace lcd

// The completion indicators (RCDATA kIndicators): the places of the 9 column, 9 row and 9 block
// indicators, then the column, row and block indicator pictures in the extended-state bitmap.
namespace indicator {
inline constexpr int kPlaceCount = 27;
inline constexpr int kColumnPicture = 27;
inline constexpr int kRowPicture = 28;
inline constexpr int kBlockPicture = 29;
inline constexpr int kCount = 30;
}  // namespace indicator

// The skin's resource numbers: strings, RCDATA blocks and bitmaps are numbered on their own.
namespace skinres {
// Strings.
inline constexpr uint32_t kName = 100;        // required
inline constexpr uint32_t kRightsNote = 101;  // optional
// RCDATA.
inline constexpr uint32_t kColorKeys = 100;
inline constexpr uint32_t kElementRects = 101;
inline constexpr uint32_t kFieldTextRects = 102;  // optional
inline constexpr uint32_t kLcdLayout = 103;
inline constexpr uint32_t kIndicators = 104;
inline constexpr uint32_t kWndMaskAdd = 105;  // optional polygon list
inline constexpr uint32_t kWndMaskSub = 106;  // optional polygon list
// Bitmaps.
inline constexpr uint32_t kNormState = 100;
inline constexpr uint32_t kExtState = 101;
inline constexpr uint32_t kActionMask = 102;

// The exact sizes of the RCDATA tables in bytes.
inline constexpr int32_t kColorKeysSize = 2 * kElementCount;
inline constexpr int32_t kElementRectsSize = kSmallRectSize * kElementCount;
inline constexpr int32_t kFieldTextRectsSize = kSmallRectSize * element::kFieldCount;
inline constexpr int32_t kLcdColorsAt = kSmallRectSize * (lcd::kPositionCount + lcd::kGlyphCount);
inline constexpr int32_t kLcdLayoutSize = kLcdColorsAt + 4 * lcd::kColorCount;
inline constexpr int32_t kIndicatorsSize = kSmallRectSize * indicator::kCount;
// Every skin built so far holds these.
static_assert(kColorKeysSize == 258 && kElementRectsSize == 1032 && kFieldTextRectsSize == 648 &&
              kLcdLayoutSize == 228 && kIndicatorsSize == 240);
}  // namespace skinres

}  // namespace nb
