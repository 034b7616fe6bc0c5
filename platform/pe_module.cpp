#include "platform/pe_module.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

#include "base/le_bytes.h"

namespace nb {
namespace {

// Little-endian reads from a buffer; callers check the bounds first with Has().
class Bytes {
 public:
  explicit Bytes(std::span<const uint8_t> d) : d_(d) {}
  size_t size() const { return d_.size(); }
  bool Has(uint64_t offset, uint64_t length) const {
    return offset <= d_.size() && length <= d_.size() - offset;
  }
  uint16_t U16(uint64_t offset) const { return le::Get16(d_, offset); }
  uint32_t U32(uint64_t offset) const { return le::Get32(d_, offset); }

 private:
  std::span<const uint8_t> d_;
};

constexpr uint16_t kPe32Magic = 0x10B;
constexpr uint16_t kPe32PlusMagic = 0x20B;
constexpr uint32_t kResourceDirectoryIndex = 2;
constexpr uint32_t kHighBit = 0x80000000u;
// Type, name and language: a resource tree is never deeper.
constexpr int kResourceLevels = 3;

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// UTF-16LE code units to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const Bytes& b, uint64_t offset, uint32_t units) {
  std::string out;
  out.reserve(units);
  for (uint32_t i = 0; i < units; ++i) {
    uint32_t u = b.U16(offset + 2ull * i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
      uint32_t low = b.U16(offset + 2ull * (i + 1));
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    if (u >= 0xD800 && u <= 0xDFFF) u = 0xFFFD;
    AppendUtf8(out, u);
  }
  return out;
}

}  // namespace

// Reads the headers and the resource tree of one image into a PeResourceModule.
class PeParser {
 public:
  explicit PeParser(PeResourceModule& m) : m_(m), file_(m.data_) {}

  bool Run() {
    if (!file_.Has(0, 64) || file_.U16(0) != 0x5A4D) return false;  // "MZ"
    uint64_t pe = file_.U32(0x3C);
    if (!file_.Has(pe, 24) || file_.U32(pe) != 0x00004550) return false;  // "PE\0\0"
    uint64_t coff = pe + 4;
    uint32_t sectionCount = file_.U16(coff + 2);
    uint32_t optionalSize = file_.U16(coff + 16);
    uint64_t opt = coff + 20;
    if (!file_.Has(opt, optionalSize) || optionalSize < 2) return false;

    uint64_t dirCountAt = 0;
    switch (file_.U16(opt)) {
      case kPe32Magic:
        dirCountAt = 92;
        break;
      case kPe32PlusMagic:
        dirCountAt = 108;
        break;
      default:
        return false;
    }
    uint64_t dirsAt = dirCountAt + 4;
    uint64_t resourceEntryEnd = dirsAt + 8ull * (kResourceDirectoryIndex + 1);
    if (optionalSize < resourceEntryEnd) return false;
    if (file_.U32(opt + dirCountAt) <= kResourceDirectoryIndex) return false;
    uint32_t resourceRva = file_.U32(opt + dirsAt + 8 * kResourceDirectoryIndex);
    if (resourceRva == 0) return false;

    uint64_t sectionTable = opt + optionalSize;
    if (!file_.Has(sectionTable, 40ull * sectionCount)) return false;
    for (uint32_t i = 0; i < sectionCount; ++i) {
      uint64_t s = sectionTable + 40ull * i;
      uint32_t virtualSize = file_.U32(s + 8);
      uint32_t va = file_.U32(s + 12);
      uint32_t rawSize = file_.U32(s + 16);
      uint32_t rawPtr = file_.U32(s + 20);
      // Only what the file holds is mapped; the zero-filled tail of a section is not.
      uint64_t mapped = virtualSize == 0 ? rawSize : std::min(virtualSize, rawSize);
      uint64_t inFile = rawPtr < file_.size() ? file_.size() - rawPtr : 0;
      mapped = std::min(mapped, inFile);
      if (mapped == 0) continue;
      m_.sections_.push_back({va, static_cast<uint32_t>(mapped), rawPtr});
    }

    // Offsets inside the tree count from the root to the end of its section.
    uint64_t root = 0;
    for (const auto& s : m_.sections_) {
      if (resourceRva >= s.VirtualAddress && resourceRva - s.VirtualAddress < s.MappedSize) {
        root = s.FileOffset + (resourceRva - s.VirtualAddress);
        areaSize_ = s.MappedSize - (resourceRva - s.VirtualAddress);
        break;
      }
    }
    if (areaSize_ == 0) return false;
    area_ = Bytes(std::span<const uint8_t>(m_.data_).subspan(root, areaSize_));
    // A well-formed tree never shares bytes between entries, which bounds the work.
    entryBudget_ = areaSize_ / 8;
    return WalkDirectory(0, 0, 0, 0);
  }

 private:
  bool WalkDirectory(uint32_t offset, int level, uint32_t type, uint32_t id) {
    if (!visited_.insert(offset).second) return false;  // a cycle or a shared subtree
    if (!area_.Has(offset, 16)) return false;
    uint64_t count = static_cast<uint64_t>(area_.U16(offset + 12)) + area_.U16(offset + 14);
    if (count > entryBudget_) return false;
    entryBudget_ -= count;
    if (!area_.Has(offset + 16ull, count * 8)) return false;
    for (uint64_t i = 0; i < count; ++i) {
      uint64_t e = offset + 16 + 8 * i;
      uint32_t name = area_.U32(e);
      uint32_t target = area_.U32(e + 4);
      if ((name & kHighBit) != 0 || name > 0xFFFF) continue;  // named entries are not used
      bool isDirectory = (target & kHighBit) != 0;
      uint32_t targetOffset = target & ~kHighBit;
      if (level + 1 < kResourceLevels) {
        if (!isDirectory) return false;
        if (!WalkDirectory(targetOffset, level + 1, level == 0 ? name : type,
                           level == 1 ? name : id))
          return false;
      } else {
        if (isDirectory || !area_.Has(targetOffset, 16)) return false;
        // The first language listed wins.
        m_.resources_.emplace(
            (type << 16) | id,
            PeResourceModule::DataRef{area_.U32(targetOffset), area_.U32(targetOffset + 4)});
      }
    }
    return true;
  }

  PeResourceModule& m_;
  Bytes file_;
  Bytes area_{std::span<const uint8_t>()};
  uint64_t areaSize_ = 0;
  uint64_t entryBudget_ = 0;
  std::set<uint32_t> visited_;
};

std::unique_ptr<PeResourceModule> PeResourceModule::Parse(std::vector<uint8_t> fileData) {
  if (fileData.size() > kMaxModuleFileSize) return nullptr;
  std::unique_ptr<PeResourceModule> m(new PeResourceModule());
  m->data_ = std::move(fileData);
  PeParser parser(*m);
  if (!parser.Run()) return nullptr;
  return m;
}

std::optional<uint64_t> PeResourceModule::MapRva(uint32_t rva, uint32_t size) const {
  for (const auto& s : sections_) {
    if (rva < s.VirtualAddress) continue;
    uint64_t delta = rva - s.VirtualAddress;
    if (delta <= s.MappedSize && size <= s.MappedSize - delta) return s.FileOffset + delta;
  }
  return std::nullopt;
}

std::optional<std::span<const uint8_t>> PeResourceModule::FindResource(uint32_t type,
                                                                       uint32_t id) const {
  if (type > 0xFFFF || id > 0xFFFF) return std::nullopt;
  auto it = resources_.find((type << 16) | id);
  if (it == resources_.end()) return std::nullopt;
  auto offset = MapRva(it->second.Rva, it->second.Size);
  if (!offset) return std::nullopt;
  return std::span<const uint8_t>(data_).subspan(*offset, it->second.Size);
}

std::vector<uint32_t> PeResourceModule::ResourceIds(uint32_t type) const {
  std::vector<uint32_t> ids;
  if (type > 0xFFFF) return ids;
  for (auto it = resources_.lower_bound(type << 16);
       it != resources_.end() && (it->first >> 16) == type; ++it)
    ids.push_back(it->first & 0xFFFF);
  return ids;
}

std::optional<std::string> PeResourceModule::LoadString(uint32_t id) const {
  // Sixteen strings per block; block numbers start at 1.
  if (id > 0xFFFF) return std::nullopt;
  auto block = FindResource(kRtString, (id >> 4) + 1);
  if (!block) return std::nullopt;
  Bytes b(*block);
  uint64_t pos = 0;
  for (uint32_t slot = 0;; ++slot) {
    if (!b.Has(pos, 2)) return std::nullopt;
    uint32_t length = b.U16(pos);
    pos += 2;
    if (!b.Has(pos, 2ull * length)) return std::nullopt;
    if (slot == (id & 15)) return Utf16ToUtf8(b, pos, length);
    pos += 2ull * length;
  }
}

std::optional<std::vector<uint8_t>> PeResourceModule::LoadRCData(uint32_t id) const {
  auto data = FindResource(kRtRcData, id);
  if (!data) return std::nullopt;
  return std::vector<uint8_t>(data->begin(), data->end());
}

std::optional<std::vector<uint8_t>> PeResourceModule::LoadBitmapDib(uint32_t id) const {
  auto data = FindResource(kRtBitmap, id);
  if (!data) return std::nullopt;
  return std::vector<uint8_t>(data->begin(), data->end());
}

std::unique_ptr<ResourceModule> OpenPeResourceModule(std::vector<uint8_t> fileData) {
  return PeResourceModule::Parse(std::move(fileData));
}

std::unique_ptr<ResourceModule> OpenPeResourceModuleFile(const std::string& path) {
  // Only regular files: a FIFO or a device would block or never end.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
  auto size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxModuleFileSize) return nullptr;
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  // Read at most one byte past the limit, whatever size the file claims.
  std::vector<uint8_t> data;
  char chunk[65536];
  while (in && data.size() <= kMaxModuleFileSize) {
    in.read(chunk, sizeof chunk);
    data.insert(data.end(), chunk, chunk + in.gcount());
  }
  if (in.bad() || data.size() > kMaxModuleFileSize) return nullptr;
  return OpenPeResourceModule(std::move(data));
}

}  // namespace nb
