#include "pe_test_image.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace nb::testing {
namespace {

constexpr uint32_t kFileAlign = 0x200;
constexpr uint32_t kTextRva = 0x1000;
constexpr uint32_t kRsrcRva = 0x2000;

size_t AlignUp(size_t v, size_t a) {
  return (v + a - 1) / a * a;
}

void PutName(std::vector<uint8_t>& b, size_t at, const char* name) {
  for (int i = 0; i < 8 && name[i]; ++i) b[at + i] = static_cast<uint8_t>(name[i]);
}

}  // namespace

std::vector<uint8_t> StringBlock(const std::vector<std::u16string>& slots, bool padTo16) {
  std::vector<uint8_t> b;
  for (size_t i = 0; i < (padTo16 ? 16 : slots.size()); ++i) {
    std::u16string s = i < slots.size() ? slots[i] : std::u16string();
    b.push_back(s.size() & 0xFF);
    b.push_back(static_cast<uint8_t>(s.size() >> 8));
    for (char16_t c : s) {
      b.push_back(c & 0xFF);
      b.push_back(static_cast<uint8_t>(c >> 8));
    }
  }
  return b;
}

PeLayout BuildPeImage(const std::vector<TestResource>& resources, bool pe32Plus) {
  // Group: type -> (named first, then by id) -> languages in the order given.
  using IdKey = std::tuple<int, std::string, uint32_t>;
  std::map<uint32_t, std::map<IdKey, std::vector<size_t>>> tree;
  for (size_t i = 0; i < resources.size(); ++i) {
    const auto& r = resources[i];
    IdKey key = r.Name.empty() ? IdKey{1, "", r.Id} : IdKey{0, r.Name, 0};
    tree[r.Type][key].push_back(i);
  }

  PeLayout L;
  L.Resources.resize(resources.size());
  // Offsets inside .rsrc: root, id directories, language directories, data entries, names,
  // data.
  size_t off = 16 + 8 * tree.size();
  std::map<uint32_t, size_t> typeDir;
  for (auto& [type, ids] : tree) {
    typeDir[type] = off;
    off += 16 + 8 * ids.size();
  }
  std::map<std::pair<uint32_t, IdKey>, size_t> langDir;
  for (auto& [type, ids] : tree)
    for (auto& [key, list] : ids) {
      langDir[{type, key}] = off;
      off += 16 + 8 * list.size();
    }
  std::vector<size_t> dataEntry(resources.size());
  for (auto& [type, ids] : tree)
    for (auto& [key, list] : ids)
      for (size_t i : list) {
        dataEntry[i] = off;
        off += 16;
      }
  size_t treeEnd = off;
  std::map<std::string, size_t> nameAt;
  for (const auto& r : resources)
    if (!r.Name.empty() && !nameAt.count(r.Name)) {
      nameAt[r.Name] = off;
      off += 2 + 2 * r.Name.size();
    }
  std::vector<size_t> dataAt(resources.size());
  for (size_t i = 0; i < resources.size(); ++i) {
    off = AlignUp(off, 8);
    dataAt[i] = off;
    off += resources[i].Data.size();
  }
  size_t rsrcSize = std::max<size_t>(off, 16);

  // Headers: DOS header, PE header at 0x80, one .text and one .rsrc section.
  const size_t optionalSize = pe32Plus ? 240 : 224;
  const size_t pe = 0x80;
  const size_t opt = pe + 24;
  const size_t sections = opt + optionalSize;
  const size_t headersSize = AlignUp(sections + 2 * 40, kFileAlign);
  const size_t textRaw = headersSize;
  const size_t rsrcRaw = textRaw + kFileAlign;
  const size_t rsrcRawSize = AlignUp(rsrcSize, kFileAlign);
  std::vector<uint8_t> b(rsrcRaw + rsrcRawSize, 0);

  b[0] = 'M';
  b[1] = 'Z';
  Set32(b, 0x3C, pe);
  b[pe] = 'P';
  b[pe + 1] = 'E';
  Set16(b, pe + 4, pe32Plus ? 0x8664 : 0x014C);
  Set16(b, pe + 6, 2);
  Set16(b, pe + 20, static_cast<uint32_t>(optionalSize));
  Set16(b, pe + 22, 0x2102);
  Set16(b, opt, pe32Plus ? 0x20B : 0x10B);
  const size_t dirCount = opt + (pe32Plus ? 108 : 92);
  Set32(b, opt + 32, 0x1000);  // section alignment
  Set32(b, opt + 36, kFileAlign);
  Set32(b, opt + 56, kRsrcRva + static_cast<uint32_t>(AlignUp(rsrcSize, 0x1000)));
  Set32(b, opt + 60, static_cast<uint32_t>(headersSize));
  Set32(b, dirCount, 16);
  const size_t resEntry = dirCount + 4 + 2 * 8;
  Set32(b, resEntry, kRsrcRva);
  Set32(b, resEntry + 4, static_cast<uint32_t>(rsrcSize));

  PutName(b, sections, ".text");
  Set32(b, sections + 8, 0x10);
  Set32(b, sections + 12, kTextRva);
  Set32(b, sections + 16, kFileAlign);
  Set32(b, sections + 20, static_cast<uint32_t>(textRaw));
  Set32(b, sections + 36, 0x60000020);
  const size_t rsrcHeader = sections + 40;
  PutName(b, rsrcHeader, ".rsrc");
  Set32(b, rsrcHeader + 8, static_cast<uint32_t>(rsrcSize));
  Set32(b, rsrcHeader + 12, kRsrcRva);
  Set32(b, rsrcHeader + 16, static_cast<uint32_t>(rsrcRawSize));
  Set32(b, rsrcHeader + 20, static_cast<uint32_t>(rsrcRaw));
  Set32(b, rsrcHeader + 36, 0x40000040);

  // The tree.
  auto dirHeader = [&](size_t at, size_t named, size_t ids) {
    Set16(b, rsrcRaw + at + 12, static_cast<uint32_t>(named));
    Set16(b, rsrcRaw + at + 14, static_cast<uint32_t>(ids));
  };
  dirHeader(0, 0, tree.size());
  size_t t = 0;
  for (auto& [type, ids] : tree) {
    size_t typeEntry = 16 + 8 * t++;
    Set32(b, rsrcRaw + typeEntry, type);
    Set32(b, rsrcRaw + typeEntry + 4, 0x80000000u | static_cast<uint32_t>(typeDir[type]));
    size_t named = 0;
    for (auto& [key, list] : ids) named += std::get<0>(key) == 0;
    dirHeader(typeDir[type], named, ids.size() - named);
    size_t n = 0;
    for (auto& [key, list] : ids) {
      size_t nameEntry = typeDir[type] + 16 + 8 * n++;
      const auto& [isId, name, id] = key;
      if (isId) {
        Set32(b, rsrcRaw + nameEntry, id);
      } else {
        size_t s = nameAt[name];
        Set32(b, rsrcRaw + nameEntry, 0x80000000u | static_cast<uint32_t>(s));
        Set16(b, rsrcRaw + s, static_cast<uint32_t>(name.size()));
        for (size_t c = 0; c < name.size(); ++c)
          Set16(b, rsrcRaw + s + 2 + 2 * c, static_cast<uint8_t>(name[c]));
      }
      size_t ld = langDir[{type, key}];
      Set32(b, rsrcRaw + nameEntry + 4, 0x80000000u | static_cast<uint32_t>(ld));
      dirHeader(ld, 0, list.size());
      size_t l = 0;
      for (size_t i : list) {
        size_t langEntry = ld + 16 + 8 * l++;
        Set32(b, rsrcRaw + langEntry, resources[i].Language);
        Set32(b, rsrcRaw + langEntry + 4, static_cast<uint32_t>(dataEntry[i]));
        Set32(b, rsrcRaw + dataEntry[i], kRsrcRva + static_cast<uint32_t>(dataAt[i]));
        Set32(b, rsrcRaw + dataEntry[i] + 4, static_cast<uint32_t>(resources[i].Data.size()));
        std::copy(resources[i].Data.begin(), resources[i].Data.end(),
                  b.begin() + static_cast<std::ptrdiff_t>(rsrcRaw + dataAt[i]));
        L.Resources[i] = {rsrcRaw + typeEntry, rsrcRaw + typeDir[type], rsrcRaw + nameEntry,
                          rsrcRaw + ld,        rsrcRaw + langEntry,     rsrcRaw + dataEntry[i],
                          rsrcRaw + dataAt[i]};
      }
    }
  }

  L.Bytes = std::move(b);
  L.Pe = pe;
  L.Optional = opt;
  L.DirectoryCount = dirCount;
  L.ResourceDirEntry = resEntry;
  L.RsrcSectionHeader = rsrcHeader;
  L.Rsrc = rsrcRaw;
  L.TreeEnd = rsrcRaw + treeEnd;
  L.RsrcRva = kRsrcRva;
  return L;
}

}  // namespace nb::testing
