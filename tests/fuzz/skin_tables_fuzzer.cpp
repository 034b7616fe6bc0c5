// Fuzz target: a skin library built from mutated tables (tests/fuzz/skin_tables.h), read by the
// skin loader. A skin either loads whole and within its window, or is refused with one of the
// skin texts; nothing else may come out of it.
#include <QRect>
#include <QRegion>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <span>

#include "foundation/play/text_id_error.h"
#include "game/window/skin_loader.h"
#include "platform/mask_region.h"
#include "platform/pe_module.h"
#include "tests/fuzz/skin_tables.h"

namespace {

bool Sound(const nb::TRect& r) {
  return r.Right >= r.Left && r.Bottom >= r.Top;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace nb;
  if (size > (1u << 20)) return 0;
  const auto module =
      PeResourceModule::Parse(fuzz::SkinLibrary(fuzz::DecodeSkinTables({data, size})));
  // The library is built to be well formed: a refusal here is the builder's or the reader's.
  if (!module) __builtin_trap();
  LoadedSkin skin;
  try {
    skin = LoadSkin(module.get());
  } catch (const TextIdError& e) {
    if (e.Id() != TextId::SkinNameError && e.Id() != TextId::SkinDataError &&
        e.Id() != TextId::SkinBitmapError)
      __builtin_trap();
    return 0;
  }
  if (skin.Name.isEmpty() || skin.Name.size() > 99 || skin.Name.back().isHighSurrogate())
    __builtin_trap();
  if (skin.RightsNote.isEmpty() || skin.RightsNote.size() > 99) __builtin_trap();
  const QRect window(0, 0, skin.NormState.width(), skin.NormState.height());
  if (window.isEmpty() || skin.ExtState.isNull() || skin.ActionMask.isNull()) __builtin_trap();
  // The shape is never empty, lies on the window and is one the window system takes.
  if (skin.Shape.isEmpty() || !window.contains(skin.Shape.boundingRect()) ||
      skin.Shape.rectCount() > kMaxWindowShapeRects)
    __builtin_trap();
  for (const TRect& r : skin.Layout.ElementRects)
    if (!Sound(r)) __builtin_trap();
  for (const TRect& r : skin.Layout.LcdLayout.Positions)
    if (!Sound(r)) __builtin_trap();
  for (const TRect& r : skin.Layout.LcdLayout.Glyphs)
    if (!Sound(r)) __builtin_trap();
  for (const TRect& r : skin.Layout.IndicatorRects)
    if (!Sound(r)) __builtin_trap();
  if (!Sound(skin.Layout.IndicatorArea)) __builtin_trap();
  return 0;
}
