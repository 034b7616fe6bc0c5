// Builds small PE32 / PE32+ resource images in memory, and says where each structure landed,
// so tests can damage one field at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace nb::testing {

struct TestResource {
  uint32_t Type = 0;
  uint32_t Id = 0;
  std::string Name;  // non-empty: a named entry instead of Id
  uint16_t Language = 0x0409;
  std::vector<uint8_t> Data;
};

struct PeLayout {
  std::vector<uint8_t> Bytes;
  // File offsets.
  size_t Pe = 0;                 // "PE\0\0"
  size_t Optional = 0;           // optional header
  size_t DirectoryCount = 0;     // NumberOfRvaAndSizes
  size_t ResourceDirEntry = 0;   // data directory entry 2 (RVA, size)
  size_t RsrcSectionHeader = 0;  // the .rsrc entry of the section table
  size_t Rsrc = 0;               // .rsrc raw data = the root directory
  size_t TreeEnd = 0;            // the first byte after the directories and data entries
  uint32_t RsrcRva = 0;
  struct Placed {
    size_t TypeEntry;  // the root's entry for the type
    size_t TypeDir;    // the type's directory of ids
    size_t NameEntry;  // the entry for the id in TypeDir
    size_t LangDir;    // the id's directory of languages
    size_t LangEntry;  // the entry for the language
    size_t DataEntry;  // the data entry (RVA, size, code page, reserved)
    size_t Data;       // the data itself
  };
  std::vector<Placed> Resources;  // in the order given to BuildPeImage
};

// Resources are grouped by type, id and language; the order given within a group is kept.
PeLayout BuildPeImage(const std::vector<TestResource>& resources, bool pe32Plus);

// A string block: each slot a 16-bit length and UTF-16 text; padded with empty slots to the
// usual 16 unless told otherwise.
std::vector<uint8_t> StringBlock(const std::vector<std::u16string>& slots, bool padTo16 = true);

inline void Set16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b.at(at) = v & 0xFF;
  b.at(at + 1) = (v >> 8) & 0xFF;
}
inline void Set32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  Set16(b, at, v & 0xFFFF);
  Set16(b, at + 2, v >> 16);
}
inline uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return b.at(at) | b.at(at + 1) << 8 | b.at(at + 2) << 16 |
         static_cast<uint32_t>(b.at(at + 3)) << 24;
}

}  // namespace nb::testing
