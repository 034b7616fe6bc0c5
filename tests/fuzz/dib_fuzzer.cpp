// Fuzz target: decode a packed DIB.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/dib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto img = nb::DecodeDib(std::span<const uint8_t>(data, size));
  if (!img) return 0;
  if (img->Width <= 0 || img->Height <= 0 || img->Width > nb::kMaxBitmapSide ||
      img->Height > nb::kMaxBitmapSide ||
      img->Pixels.size() != static_cast<size_t>(img->Width) * img->Height)
    __builtin_trap();
  // Every pixel is opaque.
  for (uint32_t p : img->Pixels)
    if ((p >> 24) != 0xFF) __builtin_trap();
  return 0;
}
