#include "game/window/skin_loader.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/le_bytes.h"
#include "foundation/play/text_id_error.h"
#include "foundation/texts.h"
#include "game/window/skin_resources.h"
#include "platform/mask_region.h"
#include "platform/resource_module.h"

namespace nb {

namespace {

constexpr int kMaxSkinText = 99;  // a string resource is read into 100 characters

constexpr int kLcdRectCount = lcd::kPositionCount + lcd::kGlyphCount;

// A string resource as the skin reads it: cut to 99 characters, without a half surrogate pair.
QString SkinText(const ResourceModule& module, uint32_t id) {
  const auto s = module.LoadString(id);
  if (!s) return {};
  QString text = QString::fromStdString(*s);
  if (text.size() > kMaxSkinText) {
    text.truncate(kMaxSkinText);
    if (text.back().isHighSurrogate()) text.chop(1);
  }
  return text;
}

// The union as the skin's layout takes it: an empty rectangle adds nothing.
TRect UnionRect(const TRect& a, const TRect& b) {
  if (a.IsEmpty()) return b.IsEmpty() ? TRect{} : b;
  if (b.IsEmpty()) return a;
  return TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
               std::max(a.Bottom, b.Bottom)};
}

SkinLayout ReadLayout(const ResourceModule& module) {
  std::vector<uint8_t> keys, rects, lcdData, indicators, texts;
  LoadRCData(module, skinres::kColorKeys, skinres::kColorKeysSize, keys);
  LoadRCData(module, skinres::kElementRects, skinres::kElementRectsSize, rects);
  LoadRCData(module, skinres::kLcdLayout, skinres::kLcdLayoutSize, lcdData);
  LoadRCData(module, skinres::kIndicators, skinres::kIndicatorsSize, indicators);
  const bool ownTextRects =
      LoadRCData(module, skinres::kFieldTextRects, -1, texts) == skinres::kFieldTextRectsSize;

  SkinLayout layout;
  for (size_t i = 0; i < kElementCount; ++i) layout.SkinColorKeys[i] = le::Get16(keys, 2 * i);
  SmallRectsToRects(layout.ElementRects, rects, kElementCount);
  std::array<TRect, kLcdRectCount> lcdRects{};
  SmallRectsToRects(lcdRects, lcdData, kLcdRectCount);
  std::copy_n(lcdRects.begin(), lcd::kPositionCount, layout.LcdLayout.Positions.begin());
  std::copy_n(lcdRects.begin() + lcd::kPositionCount, lcd::kGlyphCount,
              layout.LcdLayout.Glyphs.begin());
  for (size_t c = 0; c < layout.LcdLayout.Colors.size(); ++c)
    layout.LcdLayout.Colors[c] = le::Get32(lcdData, skinres::kLcdColorsAt + 4 * c);
  SmallRectsToRects(layout.IndicatorRects, indicators, indicator::kCount);
  if (ownTextRects)
    SmallRectsToRects(layout.FieldTextRects, texts, kCellCount);
  else
    DeriveFieldTextRects(layout);

  // The indicator places are kept relative to their bounding box; the pictures stay put.
  TRect area{};
  for (int i = 0; i < indicator::kPlaceCount; ++i) area = UnionRect(area, layout.IndicatorRects[i]);
  layout.IndicatorArea = area;
  for (int i = 0; i < indicator::kPlaceCount; ++i) {
    TRect& r = layout.IndicatorRects[i];
    r = TRect{r.Left - area.Left, r.Top - area.Top, r.Right - area.Left, r.Bottom - area.Top};
  }
  return layout;
}

}  // namespace

LoadedSkin LoadSkin(const ResourceModule* module) {
  if (!module) throw TextIdError(TextId::SkinLibraryError);
  LoadedSkin skin;
  skin.Name = SkinText(*module, skinres::kName);
  if (skin.Name.isEmpty()) throw TextIdError(TextId::SkinNameError);
  skin.RightsNote = SkinText(*module, skinres::kRightsNote);
  if (skin.RightsNote.isEmpty())
    skin.RightsNote = QString::fromStdString(LoadStr(TextId::NoCopyrightNote));

  skin.Layout = ReadLayout(*module);
  skin.NormState = LoadImageBitmap(*module, skinres::kNormState);
  skin.ExtState = LoadImageBitmap(*module, skinres::kExtState);
  skin.ActionMask = LoadImageBitmap(*module, skinres::kActionMask);

  // Both lists are built clipped to the window, whatever their coordinates.
  const int w = skin.NormState.width(), h = skin.NormState.height();
  const QRegion whole(0, 0, w, h);
  QRegion shape = CreateRegionFromRCData(*module, skinres::kWndMaskAdd, w, h).value_or(whole);
  if (auto sub = CreateRegionFromRCData(*module, skinres::kWndMaskSub, w, h))
    shape = shape.subtracted(*sub);
  // An empty shape would make the window invisible for good, and so would one the window
  // system cannot take.
  if (shape.rectCount() > kMaxWindowShapeRects) throw TextIdError(TextId::SkinDataError);
  skin.Shape = shape.isEmpty() ? whole : shape;
  return skin;
}

void DeriveFieldTextRects(SkinLayout& layout) {
  for (int i = 0; i < kCellCount; ++i) {
    const TRect& e = layout.ElementRects[static_cast<size_t>(element::kField + i)];
    layout.FieldTextRects[static_cast<size_t>(i)] =
        TRect{e.Left + 6, e.Top + 6, e.Right - 4, e.Bottom - 4};
  }
}

}  // namespace nb
