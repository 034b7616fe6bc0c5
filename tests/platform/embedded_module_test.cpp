#include "platform/embedded_module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_dir.h"

namespace nb {
namespace {

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

const StringTableEntry kStrings[] = {
    {5, "five", 4}, {100, "Standard-Skin", 13}, {101, "", 0}, {1070, "a\nb", 3}};

TEST(EmbeddedResourceModule, StringsByNumber) {
  EmbeddedResourceModule m(kStrings, "/nonexistent");
  EXPECT_EQ(m.LoadString(100), "Standard-Skin");
  EXPECT_EQ(m.LoadString(5), "five");
  EXPECT_EQ(m.LoadString(1070), "a\nb");
  EXPECT_EQ(m.LoadString(101), "");  // present but empty
  EXPECT_FALSE(m.LoadString(6).has_value());
  EXPECT_FALSE(m.LoadString(0).has_value());
  EXPECT_FALSE(m.LoadString(99999).has_value());
}

TEST(EmbeddedResourceModule, FilesByNumber) {
  test::TempDir dir;
  std::vector<uint8_t> bmp = {'B', 'M'};
  bmp.resize(14, 0xEE);  // the file header the module drops
  for (uint8_t i = 0; i < 40; ++i) bmp.push_back(i);
  WriteBytes(dir.Path() + "/bitmaps/120.bmp", bmp);
  WriteBytes(dir.Path() + "/bitmaps/7.bmp", {'X', 'X', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
  WriteBytes(dir.Path() + "/bitmaps/readme.txt", {1});
  WriteBytes(dir.Path() + "/rcdata/1000.wav", {1, 2, 3});
  WriteBytes(dir.Path() + "/rcdata/101.bin", {});
  EmbeddedResourceModule m({}, dir.Path());

  auto dib = m.LoadBitmapDib(120);
  ASSERT_TRUE(dib.has_value());
  ASSERT_EQ(dib->size(), 40u);
  EXPECT_EQ((*dib)[0], 0);
  EXPECT_EQ((*dib)[39], 39);
  EXPECT_FALSE(m.LoadBitmapDib(7).has_value());  // not a BMP file
  EXPECT_FALSE(m.LoadBitmapDib(1000).has_value());
  EXPECT_EQ(m.LoadRCData(1000), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(m.LoadRCData(101), std::vector<uint8_t>{});
  EXPECT_FALSE(m.LoadRCData(120).has_value());
}

}  // namespace
}  // namespace nb
