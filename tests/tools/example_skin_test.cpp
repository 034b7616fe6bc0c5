// The example skin library as the build makes it: the DLL beside the program, read through
// the program's own resource reader, against the source files it was built from.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dib.h"
#include "platform/pe_module.h"
#include "resources/skin_contract.h"
#include "skin_test_util.h"

using skintest::ReadBytes;
using skintest::Rect;
using skintest::RectAt;
using skintest::U16;

namespace {

// The example DLL is built from the files in this directory; the tables, the guide, the region
// script and the header are read from here.
const std::string kSource = std::string(NB_RESOURCES_DIR) + "/skins/example/";
const std::string kDll = NB_EXAMPLE_SKIN_DLL;

class ExampleSkin : public ::testing::Test {
 protected:
  // Each test opens the DLL afresh through the program's PE reader; a null module fails the test
  // before any resource is read.
  void SetUp() override {
    module_ = nb::OpenPeResourceModuleFile(kDll);
    ASSERT_TRUE(module_) << kDll;
  }
  std::unique_ptr<nb::ResourceModule> module_;
};

TEST_F(ExampleSkin, IsNamedLikeASkinAndLiesBesideTheProgram) {
  const std::filesystem::path p(kDll);
  // rfind(..., 0) == 0 tests for a prefix. The file name must start with NbSkin, end in .dll and
  // lie in a directory named bin.
  EXPECT_EQ(p.filename().string().rfind("NbSkin", 0), 0u);
  EXPECT_EQ(p.extension(), ".dll");
  EXPECT_EQ(p.parent_path().filename(), "bin");
}

TEST_F(ExampleSkin, CarriesNameAndRightsNote) {
  // String 100 is the skin's name. String 101 is its rights note, which must be non-empty and
  // shorter than 100 bytes.
  EXPECT_EQ(module_->LoadString(100), std::optional<std::string>("Nacht"));
  const auto note = module_->LoadString(101);
  ASSERT_TRUE(note);
  EXPECT_FALSE(note->empty());
  EXPECT_LT(note->size(), 100u);
}

TEST_F(ExampleSkin, TablesAreTheSourceFilesWithTheContractSizes) {
  const std::pair<int, std::string> tables[] = {{100, "colorkeys.bin"},
                                                {101, "elementrects.bin"},
                                                {102, "fieldtextrects.bin"},
                                                {103, "lcdlayout.bin"},
                                                {104, "indicators.bin"}};
  // These are the same sizes the built-in tables have. Each table must also equal its source file
  // byte for byte.
  const size_t sizes[] = {258, 1032, 648, 228, 240};
  for (size_t i = 0; i < 5; ++i) {
    const auto data = module_->LoadRCData(tables[i].first);
    ASSERT_TRUE(data) << "RCDATA " << tables[i].first;
    EXPECT_EQ(data->size(), sizes[i]) << "RCDATA " << tables[i].first;
    EXPECT_EQ(*data, ReadBytes(kSource + tables[i].second)) << tables[i].second;
  }
}

// Both lists are present; each is a sequence of polygons closed by 0xFFFF, with no words after
// the last marker.
TEST_F(ExampleSkin, WindowOutlineHasAnAddedAndASubtractedPolygon) {
  for (int id : {105, 106}) {
    const auto data = module_->LoadRCData(id);
    ASSERT_TRUE(data) << "RCDATA " << id;
    // Words are 16 bits, so the size must be even. 14 bytes is the least that holds three points
    // and a marker.
    ASSERT_EQ(data->size() % 2, 0u);
    ASSERT_GE(data->size(), 14u);
    EXPECT_EQ(U16(*data, data->size() - 2), 0xFFFF) << "RCDATA " << id;
    int polygons = 0, points = 0;
    for (size_t at = 0; at < data->size();) {
      // A marker closes the current polygon, which needs at least three points. Any other word
      // starts a point: four bytes with a signed x and y inside the 1012 x 695 window, edges
      // included.
      if (U16(*data, at) == 0xFFFF) {
        EXPECT_GE(points, 3);
        ++polygons;
        points = 0;
        at += 2;
      } else {
        // With an even size and an even offset, at + 2 < size means the y word still fits before
        // the end.
        ASSERT_LT(at + 2, data->size());
        const int x = skintest::S16(*data, at), y = skintest::S16(*data, at + 2);
        EXPECT_TRUE(x >= 0 && x <= 1012 && y >= 0 && y <= 695) << x << "," << y;
        ++points;
        at += 4;
      }
    }
    // Each list holds exactly one polygon.
    EXPECT_EQ(polygons, 1) << "RCDATA " << id;
  }
}

TEST_F(ExampleSkin, MaskKeysSitInTheElementRectangles) {
  const auto keys = module_->LoadRCData(100), rects = module_->LoadRCData(101),
             text = module_->LoadRCData(102);
  ASSERT_TRUE(keys && rects && text);
  std::set<int> distinct;
  // All 129 keys must be distinct, and none may be 255, the value the mask shows where no element
  // is.
  for (int e = 0; e < 129; ++e) distinct.insert(U16(*keys, 2 * e));
  EXPECT_EQ(distinct.size(), 129u);
  EXPECT_FALSE(distinct.count(255));

  const auto dib = module_->LoadBitmapDib(102);
  ASSERT_TRUE(dib);
  ASSERT_GE(dib->size(), 40u);
  // The DIB has no file header, so the bit count and compression sit at offsets 14 and 16 of the
  // info header.
  EXPECT_EQ(U16(*dib, 14), 8);  // bits per pixel
  EXPECT_EQ(U16(*dib, 16), 1);  // BI_RLE8
  const auto mask = nb::DecodeDib(*dib);
  ASSERT_TRUE(mask);
  ASSERT_EQ(mask->Width, 1012);
  ASSERT_EQ(mask->Height, 695);
  // A decoded pixel holds red in bits 16..23.
  auto red = [&](int x, int y) { return static_cast<int>((mask->Pixel(x, y) >> 16) & 0xFF); };
  for (int e = 0; e < 129; ++e) {
    // As in the built-in skin, fields are hit only on their text rectangles.
    const Rect r = (e >= 45 && e < 126) ? RectAt(*text, e - 45) : RectAt(*rects, e);
    EXPECT_EQ(red(r.x + r.w / 2, r.y + r.h / 2), U16(*keys, 2 * e)) << "element " << e;
    EXPECT_EQ(red(r.x, r.y), U16(*keys, 2 * e)) << "element " << e;
  }
  // Between the field's edge and its text rectangle nothing is hit.
  const Rect f0 = RectAt(*rects, 45);
  EXPECT_EQ(red(f0.x + 1, f0.y + 1), 255);
}

TEST_F(ExampleSkin, PicturesHaveTheWindowSize) {
  for (int id : {100, 101}) {
    const auto dib = module_->LoadBitmapDib(id);
    ASSERT_TRUE(dib) << "bitmap " << id;
    const auto img = nb::DecodeDib(*dib);
    ASSERT_TRUE(img) << "bitmap " << id;
    EXPECT_EQ(img->Width, 1012);
    EXPECT_EQ(img->Height, 695);
  }
}

// The guide's command that prints the size of every resource of a built library, run on the
// example as the guide gives it: each table an author can get wrong is listed with the size
// the program's own reader finds, and the sizes the guide shows for the example are those.
TEST_F(ExampleSkin, TheGuidesSizeCommandPrintsEachResourcesSize) {
  std::ifstream guide(kSource + "README.txt");
  ASSERT_TRUE(guide);
  const std::string start = "  i686-w64-mingw32-objdump -p NbSkinMeinSkin.dll | awk '";
  std::string command, shown, line;
  bool inCommand = false, inShown = false;
  // The command is the block from the exact start line up to the first empty line, with its
  // two-space indent removed. The shown sizes are the indented RCDATA lines after the line that
  // introduces the sizes for "Nacht", up to the first empty line after them.
  while (std::getline(guide, line)) {
    if (line == start) inCommand = true;
    if (inCommand && line.empty()) inCommand = false;
    if (inCommand) command += line.substr(2) + "\n";
    if (line.rfind("Für \"Nacht\" zeigt er", 0) == 0) inShown = true;
    if (inShown && line.rfind("  RCDATA", 0) == 0) shown += line.substr(2) + "\n";
    if (inShown && !shown.empty() && line.empty()) inShown = false;
  }
  ASSERT_FALSE(command.empty()) << "the guide has no size command";
  // The sample file name is replaced by the quoted path of the built DLL; 18 is the length of
  // "NbSkinMeinSkin.dll".
  command.replace(command.find("NbSkinMeinSkin.dll"), 18, "'" + kDll + "'");

  // popen runs the command through the shell, and a non-zero exit status from pclose fails the
  // test.
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_TRUE(pipe);
  std::string out;
  char buf[256];
  while (fgets(buf, sizeof buf, pipe)) out += buf;
  ASSERT_EQ(pclose(pipe), 0) << command;

  // The expected output comes from what the program's reader finds: bitmaps 100..102, then RCDATA
  // 100..106, each as "TYPE n: size Bytes".
  std::string expected;
  for (int id = 100; id <= 102; ++id)
    expected += "BITMAP " + std::to_string(id) + ": " +
                std::to_string(module_->LoadBitmapDib(id)->size()) + " Bytes\n";
  for (int id = 100; id <= 106; ++id)
    expected += "RCDATA " + std::to_string(id) + ": " +
                std::to_string(module_->LoadRCData(id)->size()) + " Bytes\n";
  // Only the BITMAP and RCDATA lines of the output are compared; all other lines are ignored.
  std::string listed;
  std::istringstream lines(out);
  while (std::getline(lines, line))
    if (line.rfind("BITMAP", 0) == 0 || line.rfind("RCDATA", 0) == 0) listed += line + "\n";
  EXPECT_EQ(listed, expected);
  EXPECT_NE(out.find("STRINGTABLE-Block 7: "), std::string::npos) << out;
  // The sizes the guide shows must be the contract sizes, and they must also appear verbatim in
  // the command's output.
  EXPECT_EQ(shown,
            "RCDATA 100: 258 Bytes\nRCDATA 101: 1032 Bytes\nRCDATA 102: 648 Bytes\n"
            "RCDATA 103: 228 Bytes\nRCDATA 104: 240 Bytes\n");
  EXPECT_NE(out.find(shown), std::string::npos) << out;
}

TEST(ExampleSkinSource, RegionScriptBindsTheNamesThroughTheHeader) {
  const auto bytes = ReadBytes(kSource + "regions.rc");
  const std::string script(bytes.begin(), bytes.end());
  // The script must use CR LF line ends and the resource names rather than numbers, leaving the
  // header to bind the names to 105 and 106. 65535 is the 0xFFFF polygon marker.
  EXPECT_NE(script.find("rc_Skin_WndMaskAdd RCDATA\r\n{\r\n"), std::string::npos);
  EXPECT_NE(script.find("rc_Skin_WndMaskSub RCDATA\r\n{\r\n"), std::string::npos);
  EXPECT_NE(script.find("65535,\r\n"), std::string::npos);
  const auto header = ReadBytes(kSource + "skin_ids.h");
  const std::string h(header.begin(), header.end());
  EXPECT_NE(h.find("#define rc_Skin_WndMaskAdd      105"), std::string::npos);
  EXPECT_NE(h.find("#define rc_Skin_WndMaskSub      106"), std::string::npos);
}

// The header a skin author copies names every resource the game reads, under its type, with
// the game's number and, where the game wants an exact size, that size.
TEST(ExampleSkinSource, TheHeaderGivesTheGamesResourceNumbersAndSizes) {
  struct Resource {
    const char* type;
    uint32_t number;
    int32_t size;  // -1: any
  };
  namespace res = nb::skinres;
  const std::map<std::string, Resource> game = {
      {"rc_Skin_Name", {"STRINGTABLE", res::kName, -1}},
      {"rc_Skin_RightsNote", {"STRINGTABLE", res::kRightsNote, -1}},
      {"rc_Skin_ColorKeys", {"RCDATA", res::kColorKeys, res::kColorKeysSize}},
      {"rc_Skin_ElementRects", {"RCDATA", res::kElementRects, res::kElementRectsSize}},
      {"rc_Skin_FieldTextRects", {"RCDATA", res::kFieldTextRects, res::kFieldTextRectsSize}},
      {"rc_Skin_LcdLayout", {"RCDATA", res::kLcdLayout, res::kLcdLayoutSize}},
      {"rc_Skin_Indicators", {"RCDATA", res::kIndicators, res::kIndicatorsSize}},
      {"rc_Skin_WndMaskAdd", {"RCDATA", res::kWndMaskAdd, -1}},
      {"rc_Skin_WndMaskSub", {"RCDATA", res::kWndMaskSub, -1}},
      {"rc_Skin_NormState", {"BITMAP", res::kNormState, -1}},
      {"rc_Skin_ExtState", {"BITMAP", res::kExtState, -1}},
      {"rc_Skin_ActionMask", {"BITMAP", res::kActionMask, -1}},
  };

  // The number of bytes a comment gives ("... : 258 bytes"), or -1.
  auto bytesIn = [](const std::string& comment) {
    const size_t at = comment.find(" bytes");
    if (at == std::string::npos) return -1L;
    const size_t from = comment.find_last_not_of("0123456789", at - 1) + 1;
    return from == at ? -1L : std::stol(comment.substr(from, at - from));
  };
  std::ifstream header(kSource + "skin_ids.h");
  ASSERT_TRUE(header);
  std::string type, line;
  std::set<std::string> seen;
  while (std::getline(header, line)) {
    std::istringstream words(line);
    std::string first, name, number;
    words >> first;
    if (first == "/*" && line.size() > 6 && line.substr(line.size() - 3) == " */" &&
        line.find(' ', 3) == line.size() - 3) {
      type = line.substr(3, line.size() - 6);  // a section: "/* RCDATA */"
      continue;
    }
    // Skips any line that is not a #define with both a name and a number, and any name outside the
    // rc_Skin_ prefix.
    if (first != "#define" || !(words >> name >> number) || name.rfind("rc_Skin_", 0) != 0)
      continue;
    SCOPED_TRACE(name);
    // Each name may be defined once and must be one the game reads. It must sit under the right
    // section, with a plain decimal number equal to the game's.
    EXPECT_TRUE(seen.insert(name).second) << "defined twice";
    const auto it = game.find(name);
    if (it == game.end()) {
      ADD_FAILURE() << "a resource the game does not read";
      continue;
    }
    EXPECT_EQ(type, it->second.type);
    ASSERT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << number;
    EXPECT_EQ(std::stoul(number), it->second.number);
    std::string comment;
    // The rest of the line after the number is its comment. Its byte count must match the exact
    // size, or be absent (-1) where any size is accepted.
    std::getline(words, comment);
    EXPECT_EQ(bytesIn(comment), it->second.size) << comment;
  }
  // Every resource the game reads must appear in the header.
  for (const auto& [name, resource] : game) EXPECT_TRUE(seen.count(name)) << name << " missing";
}

}  // namespace
