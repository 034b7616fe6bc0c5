// The script the editor writes, compiled with windres and linked with ld as a skin author does,
// and read back with the game's own skin reader: the words of RCDATA 105 and 106 and the
// window shape the game makes of them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "base/le_bytes.h"
#include "game/window/main_skin.h"
#include "game/window/skin_resources.h"
#include "platform/pe_module.h"
#include "regioneditor/region_mask.h"
#include "regioneditor/region_script.h"

namespace mw {
namespace {

namespace fs = std::filesystem;

void AddRegion(TRegionList& regions, uint8_t kind, std::vector<TRegionPoint> points) {
  auto r = std::make_unique<TCoordList>(kind);
  for (auto p : points) r->AddPoint(p);
  regions.Add(std::move(r));
}

std::vector<uint16_t> Words(const std::vector<uint8_t>& bytes) {
  std::vector<uint16_t> w;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) w.push_back(nb::le::Get16(bytes, i));
  return w;
}

class SkinContract : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/mw_contract_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The script as the editor writes it, bound to 105 and 106 by the example skin's header.
  std::unique_ptr<nb::ResourceModule> Compile(const TRegionList& regions) {
    std::ofstream(dir_ / "regions.rc", std::ios::binary) << RegionScript(regions);
    std::ofstream(dir_ / "skin.rc") << "#include \"skin_ids.h\"\n#include \"regions.rc\"\n";
    const std::string d = dir_.string();
    const std::string windres = std::string(NB_WINDRES) + " --preprocessor=" + NB_CPP +
                                " --include-dir=" + NB_SKIN_IDS_DIR + " --include-dir=" + d +
                                " -i " + d + "/skin.rc -O coff -o " + d + "/skin.res.o";
    const std::string ld = std::string(NB_LD) + " --dll -e 0 -s --no-insert-timestamp -o " + d +
                           "/NbSkinTest.dll " + d + "/skin.res.o";
    EXPECT_EQ(std::system(windres.c_str()), 0) << windres;
    EXPECT_EQ(std::system(ld.c_str()), 0) << ld;
    return nb::OpenPeResourceModuleFile(d + "/NbSkinTest.dll");
  }
  fs::path dir_;
};

TEST_F(SkinContract, WordsOfBothPolygonLists) {
  TRegionList regions;
  AddRegion(regions, kKindSub, {{-5, 12}, {20, 12}, {20, 30}, {-5, 30}});
  AddRegion(regions, kKindAdd, {{0, 0}, {100, 0}, {0, 100}});
  AddRegion(regions, kKindAdd, {{1, 1}, {2, 2}});
  AddRegion(regions, kKindAdd, {{-32768, 32767}, {20, -20}, {40, 40}});
  auto module = Compile(regions);
  ASSERT_TRUE(module);
  const auto add = module->LoadRCData(nb::skinres::kWndMaskAdd);
  const auto sub = module->LoadRCData(nb::skinres::kWndMaskSub);
  ASSERT_TRUE(add && sub);
  EXPECT_EQ(Words(*add), (std::vector<uint16_t>{0, 0, 100, 0, 0, 100, 0xFFFF, 0x8000, 0x7FFF, 20,
                                                0xFFEC, 40, 40, 0xFFFF}));
  EXPECT_EQ(Words(*sub), (std::vector<uint16_t>{0xFFFB, 12, 20, 12, 20, 30, 0xFFFB, 30, 0xFFFF}));
}

TEST_F(SkinContract, TheGamesShapeIsTheEditorsMask) {
  TRegionList regions;
  AddRegion(regions, kKindAdd, {{0, 0}, {60, 0}, {60, 50}, {0, 50}});
  AddRegion(regions, kKindAdd, {{50, 40}, {90, 40}, {70, 79}});
  AddRegion(regions, kKindSub, {{10, 10}, {30, 10}, {20, 30}});
  auto module = Compile(regions);
  ASSERT_TRUE(module);
  const auto add = nb::CreateRegionFromRCData(*module, nb::skinres::kWndMaskAdd, 100, 80);
  const auto sub = nb::CreateRegionFromRCData(*module, nb::skinres::kWndMaskSub, 100, 80);
  ASSERT_TRUE(add && sub);
  EXPECT_EQ(*add - *sub, BuildMask(regions, 100, 80));
}

TEST_F(SkinContract, OnlySubtractiveRegionsLeaveOut105) {
  TRegionList regions;
  AddRegion(regions, kKindSub, {{10, 10}, {30, 10}, {20, 30}});
  auto module = Compile(regions);
  ASSERT_TRUE(module);
  EXPECT_FALSE(module->LoadRCData(nb::skinres::kWndMaskAdd));
  const auto sub = module->LoadRCData(nb::skinres::kWndMaskSub);
  ASSERT_TRUE(sub);
  EXPECT_EQ(sub->size(), 14u);  // 3 pairs and the end marker
}

}  // namespace
}  // namespace mw
