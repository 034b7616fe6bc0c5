// A Windows resource-only library (PE32 or PE32+) read as data: its resource directory,
// strings, RCDATA and bitmaps. Nothing of the file is ever executed.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/resource_module.h"

namespace nb {

// Resource types the programs read.
constexpr uint32_t kRtBitmap = 2;
constexpr uint32_t kRtString = 6;
constexpr uint32_t kRtRcData = 10;

// Larger files are refused before they are read; no skin comes near this.
constexpr uint64_t kMaxModuleFileSize = 64u * 1024 * 1024;

class PeResourceModule final : public ResourceModule {
 public:
  // nullptr when the data is not a PE image with a well-formed resource directory.
  static std::unique_ptr<PeResourceModule> Parse(std::vector<uint8_t> fileData);

  // A slot of length 0 (stored empty, or unused in a block that exists) reads as ""; the
  // format cannot tell the two apart. No block, or a slot cut off by the block's end: nullopt.
  std::optional<std::string> LoadString(uint32_t id) const override;
  std::optional<std::vector<uint8_t>> LoadRCData(uint32_t id) const override;
  std::optional<std::vector<uint8_t>> LoadBitmapDib(uint32_t id) const override;

  // The bytes of resource (type, id) in its first language; nullopt when there is no such
  // resource or its data does not lie inside the file.
  std::optional<std::span<const uint8_t>> FindResource(uint32_t type, uint32_t id) const;
  // The numeric ids of one type, ascending (for strings: the block numbers).
  std::vector<uint32_t> ResourceIds(uint32_t type) const;

 private:
  struct Section {
    uint32_t VirtualAddress;
    uint32_t MappedSize;  // bytes backed by the file
    uint32_t FileOffset;
  };
  struct DataRef {
    uint32_t Rva;
    uint32_t Size;
  };

  PeResourceModule() = default;
  std::optional<uint64_t> MapRva(uint32_t rva, uint32_t size) const;

  std::vector<uint8_t> data_;
  std::vector<Section> sections_;
  // Key: type << 16 | id.
  std::map<uint32_t, DataRef> resources_;

  friend class PeParser;
};

// nullptr when the data is not a PE image with a well-formed resource directory.
std::unique_ptr<ResourceModule> OpenPeResourceModule(std::vector<uint8_t> fileData);
// nullptr when the file cannot be read or is not such an image.
std::unique_ptr<ResourceModule> OpenPeResourceModuleFile(const std::string& path);

}  // namespace nb
