// The resource script's exact bytes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "regioneditor/region_script.h"
#include "tests/regioneditor/region_lists.h"

namespace mw {
namespace {

using test::AddRegion;

const std::vector<TRegionPoint> kTriangle = {{0, 0}, {10, 0}, {0, 10}};

TEST(RegionScript, HeaderOnlyWhenNoRegionHasThreePoints) {
  TRegionList regions;
  AddRegion(regions, kKindAdd, {{1, 1}, {2, 2}});
  AddRegion(regions, kKindSub, {});
  const std::string script = RegionScript(regions);
  EXPECT_EQ(script.size(), 271u);
  EXPECT_EQ(script, RegionScriptHeader());
  const std::string star79(79, '*');
  const std::string blanks(26, ' ');
  EXPECT_EQ(script, "/" + star79 + "\r\n\r\n" + blanks + "Region Ressource File\r\n\r\n" + blanks +
                        "produced by Maskwright\r\n\r\n" + star79 + "/\r\n\r\n");
}

TEST(RegionScript, BlocksAndNumberingAcrossBothPasses) {
  TRegionList regions;
  AddRegion(regions, kKindSub, {{-5, 12}, {20, 12}, {20, 30}, {-5, 30}});
  AddRegion(regions, kKindAdd, kTriangle);
  AddRegion(regions, kKindAdd, {{1, 1}, {2, 2}});
  AddRegion(regions, kKindAdd, {{100, 100}, {110, 100}, {100, 110}});
  const std::string expected = RegionScriptHeader() +
                               "rc_Skin_WndMaskAdd RCDATA\r\n"
                               "{\r\n"
                               "/***** Region 1 wird hinzugef\xFCgt *****/\r\n"
                               "0,0,\r\n10,0,\r\n0,10,\r\n65535,\r\n"
                               "/***** Ende der Region 1 *****/\r\n"
                               "\r\n"
                               "/***** Region 2 wird hinzugef\xFCgt *****/\r\n"
                               "100,100,\r\n110,100,\r\n100,110,\r\n65535,\r\n"
                               "/***** Ende der Region 2 *****/\r\n"
                               "}\r\n"
                               "\r\n"
                               "rc_Skin_WndMaskSub RCDATA\r\n"
                               "{\r\n"
                               "/***** Region 3 wird abgezogen *****/\r\n"
                               "-5,12,\r\n20,12,\r\n20,30,\r\n-5,30,\r\n65535,\r\n"
                               "/***** Ende der Region 3 *****/\r\n"
                               "}\r\n"
                               "\r\n";
  EXPECT_EQ(RegionScript(regions), expected);
}

TEST(RegionScript, OnlySubtractiveRegionsStartAtNumberOne) {
  TRegionList regions;
  AddRegion(regions, kKindSub, kTriangle);
  const std::string script = RegionScript(regions);
  EXPECT_EQ(script.find("rc_Skin_WndMaskAdd"), std::string::npos);
  EXPECT_NE(script.find("rc_Skin_WndMaskSub RCDATA\r\n{\r\n/***** Region 1 wird abgezogen"),
            std::string::npos);
}

TEST(RegionScript, XOfMinusOneIsRefusedNamingRegionAndPoint) {
  TRegionList regions;
  AddRegion(regions, kKindAdd, kTriangle);
  AddRegion(regions, kKindSub, {{0, 0}, {-1, 7}, {5, 5}});
  try {
    RegionScript(regions);
    FAIL() << "no error";
  } catch (const RegionScriptError& e) {
    const std::string text = e.what();
    EXPECT_NE(text.find("Sub Region 2"), std::string::npos) << text;
    EXPECT_NE(text.find("Punkt 2 (X: -1, Y: 7)"), std::string::npos) << text;
  }
  // A short region is not written, so its x = -1 does not matter; y = -1 is fine anywhere.
  TRegionList fine;
  AddRegion(fine, kKindAdd, {{-1, 0}, {3, 3}});
  AddRegion(fine, kKindAdd, {{0, -1}, {3, -1}, {3, 3}});
  EXPECT_NO_THROW(RegionScript(fine));
}

}  // namespace
}  // namespace mw
