// The script the editor writes, compiled with windres and linked with ld as a skin author does,
// and read back with the game's own skin reader: the words of RCDATA 105 and 106 and the
// window shape the game makes of them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "base/le_bytes.h"
#include "foundation/play/text_id_error.h"
#include "game/window/main_skin.h"
#include "game/window/skin_loader.h"
#include "game/window/skin_resources.h"
#include "platform/pe_module.h"
#include "platform/polygon_mask.h"
#include "regioneditor/project_file.h"
#include "regioneditor/region_mask.h"
#include "regioneditor/region_script.h"
#include "tests/regioneditor/region_lists.h"
#include "tests/regioneditor/shape_limit.h"

namespace mw {
namespace {

using test::AddRegion;

namespace fs = std::filesystem;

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
  // A whole skin: the example skin's resources with the script of Regions.
  std::unique_ptr<nb::ResourceModule> CompileSkin(const TRegionList& regions) {
    const fs::path skin = dir_ / "skin";
    fs::create_directories(skin);
    for (const auto& f : fs::directory_iterator(NB_SKIN_IDS_DIR))
      if (f.is_regular_file() && f.path().filename() != "regions.rc")
        fs::copy_file(f.path(), skin / f.path().filename(), fs::copy_options::overwrite_existing);
    std::ofstream(skin / "regions.rc", std::ios::binary) << RegionScript(regions);
    const std::string d = skin.string();
    const std::string windres = std::string(NB_WINDRES) + " --preprocessor=" + NB_CPP +
                                " --include-dir=" + d + " -i " + d + "/NbSkinNacht.rc -O coff -o " +
                                d + "/skin.o";
    const std::string ld = std::string(NB_LD) + " --dll -e 0 -s --no-insert-timestamp -o " + d +
                           "/NbSkinTest.dll " + d + "/skin.o";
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

// What the editor shows of a skin's shape and says of it is what the game's skin loader makes of
// the script: the shape, the whole window when nothing is left, and a refusal past the most
// rectangles a window's shape can have.
TEST_F(SkinContract, TheGameLoadsTheShapeTheEditorShowsAndRefusesTheOneItWarnsOf) {
  const struct Case {
    const char* what;
    std::function<TRegionList()> regions;
  } cases[] = {
      {"an outline with a hole",
       [] {
         TRegionList r;
         AddRegion(r, kKindAdd, {{10, 10}, {1000, 30}, {990, 680}, {20, 600}});
         AddRegion(r, kKindSub, {{100, 100}, {300, 120}, {200, 300}});
         return r;
       }},
      {"everything cut away",
       [] {
         TRegionList r;
         AddRegion(r, kKindSub, {{-5, -5}, {2000, -5}, {2000, 2000}, {-5, 2000}});
         return r;
       }},
      {"at the most rectangles", [] { return test::RegionsAtTheRectLimit(0); }},
      {"one rectangle more", [] { return test::RegionsAtTheRectLimit(1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TRegionList regions = c.regions();
    const GameShape shown = GameWindowShape(regions, test::kLimitPictureW, test::kLimitPictureH);
    auto module = CompileSkin(regions);
    ASSERT_TRUE(module);
    try {
      const nb::LoadedSkin skin = nb::LoadSkin(module.get());
      EXPECT_FALSE(shown.Refused) << "the game took a shape the editor warns of";
      EXPECT_EQ(skin.Shape, shown.Shape);
      EXPECT_EQ(skin.Shape.rectCount(), shown.Whole ? 1 : shown.Rects);
    } catch (const nb::TextIdError& e) {
      EXPECT_TRUE(shown.Refused) << "the game refused a shape the editor shows";
      EXPECT_EQ(e.Id(), nb::TextId::SkinDataError);
    }
  }
}

// A project as the limits see it: Add and Sub triangles, Tiny additive regions of two points,
// and one additive and one subtractive region of BigAdd and BigSub points (none for 0).
struct LimitCase {
  const char* what;
  size_t add, sub, tiny, bigAdd, bigSub;
  bool accepted;
};

TRegionList ProjectOf(const LimitCase& c) {
  TRegionList regions;
  auto triangle = [](size_t i) {
    const int x = static_cast<int>(i % 100) * 10, y = static_cast<int>(i / 100) * 10;
    return std::vector<TRegionPoint>{TRegionPoint::FromInts(x, y), TRegionPoint::FromInts(x + 8, y),
                                     TRegionPoint::FromInts(x, y + 8)};
  };
  for (size_t i = 0; i < c.add; ++i) AddRegion(regions, kKindAdd, triangle(i));
  for (size_t i = 0; i < c.tiny; ++i) AddRegion(regions, kKindAdd, {{1, 1}, {5, 5}});
  for (size_t i = 0; i < c.sub; ++i) AddRegion(regions, kKindSub, triangle(i));
  auto big = [](size_t n) {
    std::vector<TRegionPoint> points;
    for (size_t k = 0; k < n; ++k)
      points.push_back(TRegionPoint::FromInts(static_cast<int>(k % 1000), static_cast<int>(k % 7)));
    return points;
  };
  if (c.bigAdd) AddRegion(regions, kKindAdd, big(c.bigAdd));
  if (c.bigSub) AddRegion(regions, kKindSub, big(c.bigSub));
  return regions;
}

// The editor opens a project again exactly when the game loads the script the editor writes of
// it: both count each kind of region apart and leave out regions of fewer than 3 points.
TEST_F(SkinContract, EditorAndGameAgreeOnTheLimits) {
  constexpr size_t kMost = nb::kMaxMaskPolygons, kPoints = nb::kMaxMaskPoints;
  const LimitCase cases[] = {
      {"the most regions of each kind", kMost, kMost, 0, 0, 0, true},
      {"one additive region more", kMost + 1, 0, 0, 0, 0, false},
      {"one subtractive region more", 0, kMost + 1, 0, 0, 0, false},
      {"regions of two points beside the most", kMost, 0, 50, 0, 0, true},
      {"the most points in each kind", 0, 0, 0, kPoints, kPoints, true},
      {"one additive point more", 0, 0, 0, kPoints + 1, 0, false},
      {"one subtractive point more", 0, 0, 0, 0, kPoints + 1, false},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TRegionList regions = ProjectOf(c);
    bool editorOpens = true;
    try {
      DecodeProject(EncodeProject("a.bmp", regions));
    } catch (const ProjectFileError& e) {
      EXPECT_EQ(e.what(), ProjectTooLargeText());
      editorOpens = false;
    }
    EXPECT_EQ(editorOpens, c.accepted);

    auto module = Compile(regions);
    ASSERT_TRUE(module);
    bool gameLoads = true;
    try {
      for (uint32_t id : {nb::skinres::kWndMaskAdd, nb::skinres::kWndMaskSub})
        nb::CreateRegionFromRCData(*module, id, 1000, 1000);
    } catch (const nb::TextIdError& e) {
      EXPECT_EQ(e.Id(), nb::TextId::SkinDataError);
      gameLoads = false;
    }
    EXPECT_EQ(gameLoads, c.accepted);
  }
}

}  // namespace
}  // namespace mw
