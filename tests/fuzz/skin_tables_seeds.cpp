// Writes the skin tables fuzzer's seeds from the two skins the program ships: the built-in skin
// of its own resources as builtin.skin, and the example skin library as example.skin. The
// window's picture keeps its size, the other two pictures shrink to 1 x 1: the loader takes
// the window's size from the first alone, and each run is the shorter. Each seed is read back
// and must load as the skin it was written from, but for those pictures; otherwise the fuzzer
// would start from skins the loader refuses.
//   skin_tables_seeds <folder> <example skin library>
#include <QString>

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/le_bytes.h"
#include "foundation/program_module.h"
#include "game/window/skin_loader.h"
#include "platform/pe_module.h"
#include "tests/fuzz/skin_tables.h"

namespace {

// Everything a skin reads: strings 100 and 101, raw data 100 to 106, bitmaps 100 to 102.
nb::fuzz::SkinTables TablesOf(const nb::ResourceModule& m) {
  nb::fuzz::SkinTables t;
  for (uint32_t id : {100u, 101u})
    if (auto s = m.LoadString(id)) t.Strings[id] = QString::fromStdString(*s).toStdU16String();
  for (uint32_t id = 100; id <= 106; ++id)
    if (auto d = m.LoadRCData(id)) t.RcData[id] = *d;
  for (uint32_t id = 100; id <= 102; ++id) {
    const auto dib = m.LoadBitmapDib(id);
    if (!dib || dib->size() < 12) continue;
    const int32_t w = nb::le::GetI32(dib->data() + 4), h = nb::le::GetI32(dib->data() + 8);
    if (id == 100)
      t.Bitmaps[id] = {static_cast<uint16_t>(w), static_cast<uint16_t>(h < 0 ? -h : h)};
    else
      t.Bitmaps[id] = {1, 1};
  }
  return t;
}

bool SameSkin(const nb::LoadedSkin& a, const nb::LoadedSkin& b) {
  const nb::SkinLayout& x = a.Layout;
  const nb::SkinLayout& y = b.Layout;
  return a.Name == b.Name && a.RightsNote == b.RightsNote &&
         a.NormState.size() == b.NormState.size() && a.Shape == b.Shape &&
         x.SkinColorKeys == y.SkinColorKeys && x.ElementRects == y.ElementRects &&
         x.FieldTextRects == y.FieldTextRects && x.LcdLayout.Positions == y.LcdLayout.Positions &&
         x.LcdLayout.Glyphs == y.LcdLayout.Glyphs && x.LcdLayout.Colors == y.LcdLayout.Colors &&
         x.IndicatorRects == y.IndicatorRects && x.IndicatorArea == y.IndicatorArea;
}

// Writes the seed of Skin as Path and reads it back; an empty text when all went well.
std::string WriteSeed(const std::string& path, const nb::ResourceModule& skin) {
  const std::vector<uint8_t> bytes = nb::fuzz::EncodeSkinTables(TablesOf(skin));
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) return "cannot write " + path;
  }
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> read((std::istreambuf_iterator<char>(in)), {});
  const auto library =
      nb::PeResourceModule::Parse(nb::fuzz::SkinLibrary(nb::fuzz::DecodeSkinTables(read)));
  try {
    if (!SameSkin(nb::LoadSkin(library.get()), nb::LoadSkin(&skin)))
      return path + " does not load as the skin it was written from";
  } catch (const std::exception& e) {
    return path + ": " + e.what();
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <folder> <example skin library>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const auto example = nb::OpenPeResourceModuleFile(argv[2]);
  if (!example) {
    std::fprintf(stderr, "cannot read %s\n", argv[2]);
    return 1;
  }
  for (const std::string& problem : {WriteSeed(folder + "/builtin.skin", nb::ProgramModule()),
                                     WriteSeed(folder + "/example.skin", *example)}) {
    if (problem.empty()) continue;
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 1;
  }
  return 0;
}
