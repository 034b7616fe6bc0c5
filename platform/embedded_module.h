// Resources compiled into the program itself: a string table sorted by number and the files of
// a Qt resource folder, <root>/bitmaps/<n>.bmp (BMP files) and <root>/rcdata/<n>.<ext>. They
// answer through the same interface as a skin library's resources.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>

#include "platform/resource_module.h"

namespace nb {

struct StringTableEntry {
  uint32_t Id;
  const char* Text;  // UTF-8, Size bytes
  uint32_t Size;
};

class EmbeddedResourceModule : public ResourceModule {
 public:
  // strings must be sorted by Id and outlive the module.
  EmbeddedResourceModule(std::span<const StringTableEntry> strings, const std::string& root);

  std::optional<std::string> LoadString(uint32_t id) const override;
  std::optional<std::vector<uint8_t>> LoadRCData(uint32_t id) const override;
  // The BMP file without its 14-byte file header: the packed DIB a resource holds.
  std::optional<std::vector<uint8_t>> LoadBitmapDib(uint32_t id) const override;

 private:
  std::span<const StringTableEntry> strings_;
  std::map<uint32_t, std::string> rcdata_;
  std::map<uint32_t, std::string> bitmaps_;
};

}  // namespace nb
