#include "game/app_startup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/qt_test_app.h"
#include "tests/support/temp_dir.h"

namespace nb {
namespace {

TEST(NumbraApp, ModuleInitialisationDoesItsWorkAndWritesNothing) {
  test::TempDir dir;
  NumbraApp app(test::QtApp(), dir.Path() + "/Kelvora/registry.reg");
  app.InitModules();
  EXPECT_TRUE(app.GermanQtTexts());
  EXPECT_TRUE(app.Sound().HasSoundData());
  EXPECT_EQ(app.Version(), NB_EXPECTED_FILE_VERSION);
  // The keypad table: keypad 1 is scan code 0x4F, which gives End without NumLock.
  const NumPadKeyTable& keys = app.NumPadKeys();
  EXPECT_EQ(keys[0].Vk, 0x61);
  EXPECT_EQ(keys[0].Scan, 0x4F);
  EXPECT_EQ(keys[0].VkFromScan, 0x23);
  EXPECT_EQ(keys[8].Vk, 0x69);
  EXPECT_EQ(keys[8].VkFromScan, 0x21);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/Kelvora"));
}

}  // namespace
}  // namespace nb
