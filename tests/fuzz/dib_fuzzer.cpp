// Fuzz target: decode a packed DIB, as a resource has it and with a pixel offset as a bitmap
// file states it (taken from the input's last two bytes, so that the mutations reach it).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "base/le_bytes.h"
#include "platform/dib.h"

namespace {

// Tiny run-length inputs would decode to 4096 x 4096 pictures and take most of the run: a
// header that promises more pixels than this is passed over, so the fuzzer explores the
// decoder instead of filling memory. Sizes up to 4096 stay reachable in one direction.
constexpr int64_t kPixelBudget = 1 << 18;

bool OverBudget(const uint8_t* data, size_t size) {
  if (size < 12) return false;
  return std::llabs(int64_t{nb::le::GetI32(data + 4)}) *
             std::llabs(int64_t{nb::le::GetI32(data + 8)}) >
         kPixelBudget;
}

// Every decoded picture keeps the decoder's promises.
void CheckPicture(const nb::DibImage& img) {
  if (img.Width <= 0 || img.Height <= 0 || img.Width > nb::kMaxBitmapSide ||
      img.Height > nb::kMaxBitmapSide ||
      img.Pixels.size() != static_cast<size_t>(img.Width) * img.Height)
    __builtin_trap();
  // Every pixel is opaque.
  for (uint32_t p : img.Pixels)
    if ((p >> 24) != 0xFF) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (OverBudget(data, size)) return 0;
  const std::span<const uint8_t> dib(data, size);
  const auto plain = nb::DecodeDib(dib);
  if (plain) CheckPicture(*plain);
  if (size < 2) return 0;
  const uint64_t at = nb::le::Get16(data + size - 2);
  if (at == nb::kPixelsFollowTable) return 0;
  const auto offset = nb::DecodeDib(dib, at);
  if (!offset) return 0;
  CheckPicture(*offset);
  // An offset at or past the end is malformed.
  if (at >= size) __builtin_trap();
  // One inside the headers or the table reads the pixels right behind the table.
  if (!offset->PixelGap && (!plain || plain->Width != offset->Width ||
                            plain->Height != offset->Height || plain->Pixels != offset->Pixels))
    __builtin_trap();
  return 0;
}
