// The project file: its exact layout, every structure check and the picture path's fallbacks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "platform/polygon_mask.h"
#include "regioneditor/project_file.h"
#include "tests/regioneditor/region_lists.h"

namespace mw {
namespace {

using test::AddRegion;

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Appends v as 4 little-endian bytes.
void Put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Builds the 6-byte magic, the path length as 32 bits and the path bytes without a terminator.
Bytes Head(const std::string& path) {
  Bytes b = {'R', 'G', 'N', 'P', 'R', 'J'};
  Put32(b, static_cast<uint32_t>(path.size()));
  b.insert(b.end(), path.begin(), path.end());
  return b;
}

// Returns the ProjectFileError message, or "" when decoding succeeds; other exception types
// propagate.
std::string ErrorOf(const Bytes& b) {
  try {
    DecodeProject(b);
  } catch (const ProjectFileError& e) {
    return e.what();
  }
  return "";
}

TEST(ProjectFile, LayoutOfThreeRegionsAndATwentyBytePath) {
  TRegionList regions;
  AddRegion(regions, kKindAdd, {{1, 2}, {3, 4}, {5, 6}, {7, 8}});
  AddRegion(regions, kKindSub, {});
  AddRegion(regions, kKindAdd, {{-3, -7}, {0, 0}, {1, 1}, {2, 2}, {3, 3}});
  const std::string path = "/pictures/skin01.bmp";
  ASSERT_EQ(path.size(), 20u);
  const Bytes file = EncodeProject(path, regions);
  // The total is 10 + 20 + 4 (count) + (1 + 4 + 4 * 4) + (1 + 4) + (1 + 4 + 5 * 4) = 85 bytes.
  ASSERT_EQ(file.size(), 85u);
  Bytes expected = Head(path);
  Put32(expected, 3);
  // The kind byte is 0 for kKindAdd and 1 for kKindSub.
  expected.push_back(0);
  Put32(expected, 4);
  // Each point is one word with x in the low 16 bits and y in the high 16 bits, so (1, 2) becomes
  // 0x00020001.
  for (uint32_t w : {0x00020001u, 0x00040003u, 0x00060005u, 0x00080007u}) Put32(expected, w);
  expected.push_back(1);
  Put32(expected, 0);
  expected.push_back(0);
  Put32(expected, 5);
  // Negative coordinates are stored as 16-bit two's complement: (-3, -7) becomes 0xFFF9FFFD.
  for (uint32_t w : {0xFFF9FFFDu, 0u, 0x00010001u, 0x00020002u, 0x00030003u}) Put32(expected, w);
  EXPECT_EQ(file, expected);
}

TEST(ProjectFile, RoundTripKeepsOrderShortRegionsAndNegativePoints) {
  TRegionList regions;
  AddRegion(regions, kKindSub, {{-3, -7}, {4, 4}});
  // 32767 and -32768 are the 16-bit extremes, and they must survive the round trip.
  AddRegion(regions, kKindAdd, {{32767, -32768}, {1, 2}, {3, 4}});
  AddRegion(regions, kKindAdd, {});
  Bytes file = EncodeProject("C:\\Bilder\\Maske.bmp", regions);
  file.push_back(0x99);  // trailing bytes are ignored
  const ProjectData back = DecodeProject(file);
  EXPECT_EQ(back.PicturePath, "C:\\Bilder\\Maske.bmp");
  ASSERT_EQ(back.Regions.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(back.Regions[i]->Kind, regions[i].Kind);
    EXPECT_EQ(back.Regions[i]->Points(), regions[i].Points());
  }
}

TEST(ProjectFile, NoRegionsForCountsOfZeroOrBelow) {
  // Counts are read as signed numbers, so 0xFFFFFFFF (-1) and 0x80000000 (the most negative) both
  // yield no regions rather than an error.
  for (uint32_t n : {0u, 0xFFFFFFFFu, 0x80000000u}) {
    Bytes b = Head("a.bmp");
    Put32(b, n);
    EXPECT_TRUE(DecodeProject(b).Regions.empty()) << n;
  }
  Bytes b = Head("a.bmp");
  Put32(b, 1);
  b.push_back(0);
  Put32(b, 0xFFFFFFFF);  // C < 0: an empty region
  const ProjectData d = DecodeProject(b);
  ASSERT_EQ(d.Regions.size(), 1u);
  EXPECT_EQ(d.Regions[0]->Count(), 0);
}

TEST(ProjectFile, WrongMagicIsNoProjectFile) {
  EXPECT_EQ(ErrorOf({'R', 'G', 'N', 'P', 'R'}), kTextNoProjectFile);
  for (size_t i = 0; i < 6; ++i) {
    Bytes b = Head("a.bmp");
    Put32(b, 0);
    // Flipping bit 0x20 changes the case of one magic letter, which shows the check is
    // case-sensitive.
    b[i] ^= 0x20;
    EXPECT_EQ(ErrorOf(b), kTextNoProjectFile) << i;
  }
}

TEST(ProjectFile, StructureErrors) {
  // Appends a region count, a kind byte and a point count.
  auto regionHead = [](Bytes b, uint32_t n, uint8_t kind, uint32_t c) {
    Put32(b, n);
    b.push_back(kind);
    Put32(b, c);
    return b;
  };
  // Only 2 of the 4 length bytes are present.
  Bytes lengthCut = {'R', 'G', 'N', 'P', 'R', 'J', 5, 0};
  Bytes lengthZero = {'R', 'G', 'N', 'P', 'R', 'J', 0, 0, 0, 0};
  Bytes lengthNegative = {'R', 'G', 'N', 'P', 'R', 'J', 0xFF, 0xFF, 0xFF, 0xFF, 'a'};
  Bytes pathCut = Head("abc.bmp");
  pathCut.resize(pathCut.size() - 1);
  // A length of 0x7FFFFFFF followed by a single byte.
  Bytes hugeLength = {'R', 'G', 'N', 'P', 'R', 'J', 0xFF, 0xFF, 0xFF, 0x7F, 'a'};
  Bytes countMissing = Head("a.bmp");
  countMissing.push_back(1);
  Bytes hugeCount = Head("a.bmp");
  Put32(hugeCount, 0x7FFFFFFF);
  hugeCount.push_back(0);
  // Only kinds 0 and 1 are valid.
  Bytes kindTwo = regionHead(Head("a.bmp"), 1, 2, 0);
  Bytes pointCountCut = Head("a.bmp");
  Put32(pointCountCut, 1);
  pointCountCut.push_back(0);
  pointCountCut.push_back(3);
  // 0x40000000 points of 4 bytes each would need 4 GiB that the file does not hold.
  Bytes hugePoints = regionHead(Head("a.bmp"), 1, 0, 0x40000000);
  // The second point has only 1 of its 4 bytes.
  Bytes pointCut = regionHead(Head("a.bmp"), 1, 0, 2);
  Put32(pointCut, 0x00010001);
  pointCut.push_back(7);
  // The region count is 2, but only one record follows.
  Bytes secondRecordMissing = regionHead(Head("a.bmp"), 2, 1, 0);
  const std::pair<const char*, Bytes> cases[] = {{"length cut", lengthCut},
                                                 {"length 0", lengthZero},
                                                 {"length < 0", lengthNegative},
                                                 {"path cut", pathCut},
                                                 {"huge length", hugeLength},
                                                 {"count missing", countMissing},
                                                 {"huge count", hugeCount},
                                                 {"kind 2", kindTwo},
                                                 {"point count cut", pointCountCut},
                                                 {"huge point count", hugePoints},
                                                 {"point cut", pointCut},
                                                 {"record missing", secondRecordMissing}};
  for (const auto& [name, bytes] : cases) EXPECT_EQ(ErrorOf(bytes), kTextProjectStructure) << name;
}

// A path longer than any file system allows is a damaged file, however many bytes follow it.
TEST(ProjectFile, APathLongerThanAFileSystemAllowsIsDamaged) {
  Bytes longest = Head(std::string(kMaxPicturePathBytes, 'a'));
  Put32(longest, 0);
  EXPECT_EQ(DecodeProject(longest).PicturePath.size(), kMaxPicturePathBytes);
  // A path one byte over the limit, or of 1 << 24 bytes, is refused even though all its bytes are
  // present.
  for (size_t length : {kMaxPicturePathBytes + 1, size_t{1} << 24}) {
    Bytes b = Head(std::string(length, 'a'));
    Put32(b, 0);
    EXPECT_EQ(ErrorOf(b), kTextProjectStructure) << length;
  }
}

// A project of Add and Sub triangles, Tiny additive regions of two points, and one additive
// region of Big points (none for 0).
Bytes ProjectOfSize(size_t add, size_t sub, size_t tiny, size_t big) {
  TRegionList list;
  auto region = [&list](uint8_t kind, size_t points) {
    auto r = std::make_unique<TCoordList>(kind);
    // Points cycle through (k % 1000, k % 7), so a big region is made of many different points.
    for (size_t k = 0; k < points; ++k) r->AddPoint(TRegionPoint::FromInts(k % 1000, k % 7));
    list.Add(std::move(r));
  };
  for (size_t i = 0; i < add; ++i) region(kKindAdd, 3);
  for (size_t i = 0; i < tiny; ++i) region(kKindAdd, 2);
  for (size_t i = 0; i < sub; ++i) region(kKindSub, 3);
  if (big) region(kKindAdd, big);
  return EncodeProject("a.bmp", list);
}

// The limits hold per kind: kMaxMaskPolygons regions of at least 3 points, and kMaxMaskPoints
// points in total.
TEST(ProjectFile, MoreThanASkinCanUseIsRefused) {
  using nb::kMaxMaskPoints, nb::kMaxMaskPolygons;
  struct Case {
    const char* what;
    size_t add, sub, tiny, big;
    bool refused;
  } cases[] = {
      {"the most regions of each kind", kMaxMaskPolygons, kMaxMaskPolygons, 0, 0, false},
      {"one additive region more", kMaxMaskPolygons + 1, 0, 0, 0, true},
      {"one subtractive region more", 0, kMaxMaskPolygons + 1, 0, 0, true},
      {"regions of two points beside the most", kMaxMaskPolygons, 0, 3, 0, false},
      {"the most points", 0, 4, 0, kMaxMaskPoints, false},
      {"one point more", 0, 4, 0, kMaxMaskPoints + 1, true},
      {"a million points in one region", 0, 0, 0, 1000000, true},
  };
  for (const Case& c : cases) {
    const Bytes bytes = ProjectOfSize(c.add, c.sub, c.tiny, c.big);
    if (c.refused) {
      EXPECT_EQ(ErrorOf(bytes), ProjectTooLargeText()) << c.what;
      continue;
    }
    const ProjectData back = DecodeProject(bytes);
    EXPECT_EQ(back.Regions.size(), c.add + c.sub + c.tiny + (c.big ? 1 : 0)) << c.what;
  }
  EXPECT_EQ(ProjectTooLargeText(),
            "Die angegebene Datei enthält mehr als 10000 hinzugefügte oder mehr als 10000 "
            "abgezogene Regionen mit mindestens 3 Punkten, oder mehr als 100000 Punkte in den "
            "Regionen einer Art. So große Masken kann ein Skin nicht verwenden.");
}

// Each test gets a fresh temporary folder with a "projects" subfolder, and the folder is removed
// afterwards.
class PicturePath : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/mw_project_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    fs::create_directories(dir_ / "projects");
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Creates a small regular file and returns its path.
  std::string Touch(const fs::path& p) {
    std::ofstream(p) << "BM";
    return p.string();
  }
  fs::path dir_;
};

TEST_F(PicturePath, StoredPathFirstThenTheProjectFolder) {
  const std::string project = (dir_ / "projects" / "p.rgnprj").string();
  const std::string stored = Touch(dir_ / "skin.bmp");
  // A stored path that exists is returned unchanged.
  EXPECT_EQ(ResolvePicturePath(stored, project), stored);
  // Moved into the project's folder: found by its file name, split at "/", "\" and ":".
  const std::string moved = Touch(dir_ / "projects" / "skin.bmp");
  fs::remove(stored);
  EXPECT_EQ(ResolvePicturePath(stored, project), moved);
  EXPECT_EQ(ResolvePicturePath("C:\\Skins\\Nacht\\skin.bmp", project), moved);
  EXPECT_EQ(ResolvePicturePath("D:skin.bmp", project), moved);
  fs::remove(moved);
  // If neither the stored path nor the file name in the project's folder exists, the result is
  // nullopt.
  EXPECT_EQ(ResolvePicturePath(stored, project), std::nullopt);
}

TEST_F(PicturePath, OnlyRegularFilesCount) {
  const std::string project = (dir_ / "projects" / "p.rgnprj").string();
  const fs::path fifo = dir_ / "pipe.bmp";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directories(dir_ / "projects" / "pipe.bmp");
  // A FIFO at the stored path and a directory of the same name in the project's folder are both
  // rejected.
  EXPECT_EQ(ResolvePicturePath(fifo.string(), project), std::nullopt);
}

TEST_F(PicturePath, WindowsAnsiPathsAreTriedAsWindows1252) {
  const std::string project = (dir_ / "projects" / "p.rgnprj").string();
  const std::string utf8 = Touch(dir_ / "Gr\xC3\xBC\xC3\x9F\xE2\x82\xAC.bmp");
  const std::string ansi = (dir_ / "Gr\xFC\xDF\x80.bmp").string();
  // A stored path in Windows-1252 bytes finds the file whose name is the UTF-8 form of the same
  // name.
  EXPECT_EQ(ResolvePicturePath(ansi, project), utf8);
  fs::rename(utf8, dir_ / "projects" / "Gr\xC3\xBC\xC3\x9F\xE2\x82\xAC.bmp");
  // The same conversion also applies to the file name taken from a Windows path and looked up in
  // the project's folder.
  EXPECT_EQ(ResolvePicturePath("C:\\alt\\Gr\xFC\xDF\x80.bmp", project),
            (dir_ / "projects" / "Gr\xC3\xBC\xC3\x9F\xE2\x82\xAC.bmp").string());
}

}  // namespace
}  // namespace mw
