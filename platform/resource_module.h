// A module's resources by type and number: the program's own embedded resources and a skin
// library's (a Windows resource-only DLL, read but never run) answer through the same interface.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace nb {

class ResourceModule {
 public:
  virtual ~ResourceModule() = default;
  // String resource n as UTF-8; nullopt when missing. An empty stored string is returned empty.
  virtual std::optional<std::string> LoadString(uint32_t id) const = 0;
  // The bytes of RCDATA resource n; nullopt when missing.
  virtual std::optional<std::vector<uint8_t>> LoadRCData(uint32_t id) const = 0;
  // Bitmap resource n as a packed DIB (BITMAPINFOHEADER onward, no 14-byte file header).
  virtual std::optional<std::vector<uint8_t>> LoadBitmapDib(uint32_t id) const = 0;
};

}  // namespace nb
