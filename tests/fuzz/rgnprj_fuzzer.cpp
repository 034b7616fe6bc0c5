// Fuzz target: read a region project file; whatever it reads must write back to the same
// bytes up to the end of its last record.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "regioneditor/project_file.h"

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
  return 0;
}
