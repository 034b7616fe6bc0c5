// Fuzz target: open an image as a resource library and read everything it lists.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/dib.h"
#include "platform/pe_module.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto m = nb::PeResourceModule::Parse(std::vector<uint8_t>(data, data + size));
  if (!m) return 0;
  for (uint32_t block : m->ResourceIds(nb::kRtString))
    for (uint32_t slot = 0; slot < 16; ++slot) m->LoadString(((block - 1) << 4) | slot);
  for (uint32_t id : m->ResourceIds(nb::kRtRcData)) {
    auto rc = m->LoadRCData(id);
    if (rc && rc->size() > size) __builtin_trap();
  }
  for (uint32_t id : m->ResourceIds(nb::kRtBitmap)) {
    auto dib = m->LoadBitmapDib(id);
    if (!dib) continue;
    auto img = nb::DecodeDib(*dib);
    if (img && img->Pixels.size() != static_cast<size_t>(img->Width) * img->Height)
      __builtin_trap();
  }
  return 0;
}
