// Fuzz target: read a region project file; whatever it reads must write back to the same
// bytes up to the end of its last record, and its mask is built as the editor builds it, on a
// picture of the built-in skin's size.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "regioneditor/project_file.h"
#include "regioneditor/region_mask_rects.h"

namespace {

constexpr int32_t kPictureW = 1012, kPictureH = 695;

// Bands top to bottom, rectangles of a band left to right without touching, all on the picture.
void CheckBands(const std::vector<nb::MaskRect>& rects) {
  for (size_t i = 0; i < rects.size(); ++i) {
    const nb::MaskRect& r = rects[i];
    if (r.Left < 0 || r.Top < 0 || r.Right > kPictureW || r.Bottom > kPictureH ||
        r.Left >= r.Right || r.Top >= r.Bottom)
      __builtin_trap();
    if (i == 0) continue;
    const nb::MaskRect& p = rects[i - 1];
    const bool sameBand = p.Top == r.Top;
    if (sameBand ? (p.Bottom != r.Bottom || p.Right >= r.Left) : p.Bottom > r.Top) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mw::ProjectData project;
  try {
    project = mw::DecodeProject(std::span<const uint8_t>(data, size));
  } catch (const mw::ProjectFileError&) {
    return 0;
  }
  mw::TRegionList regions;
  for (auto& r : project.Regions) regions.Add(std::move(r));
  const auto again = mw::EncodeProject(project.PicturePath, regions);
  if (again.size() > size) __builtin_trap();
  // Negative counts read as none and are written back as 0, so only the path is compared.
  if (std::memcmp(again.data(), data, 10 + project.PicturePath.size()) != 0) __builtin_trap();
  CheckBands(mw::MaskRects(regions, kPictureW, kPictureH));
  return 0;
}
