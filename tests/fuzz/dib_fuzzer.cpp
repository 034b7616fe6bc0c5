// Fuzz target: decode a packed DIB.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (OverBudget(data, size)) return 0;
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
