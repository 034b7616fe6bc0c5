#include "game/app_startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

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

// The libraries of this process whose file name holds Part.
std::string LoadedLibraries(const std::string& part) {
  std::ifstream maps("/proc/self/maps");
  std::string line, found;
  while (std::getline(maps, line)) {
    const size_t slash = line.rfind('/');
    if (slash != std::string::npos && line.find(part, slash) != std::string::npos &&
        found.find(line.substr(slash)) == std::string::npos)
      found += line.substr(slash) + " ";
  }
  return found;
}

// Qt Multimedia with the audio libraries behind it, and Qt Network, cost a start-up dozens of
// libraries; the game loads the sound module when the first sound plays, and its single
// instance speaks on a plain socket.
TEST(NumbraApp, StartingUpLoadsNeitherTheAudioNorTheNetworkLibraries) {
  test::TempDir dir;
  NumbraApp app(test::QtApp(), dir.Path() + "/Kelvora/registry.reg");
  app.InitModules();
  EXPECT_EQ(LoadedLibraries("libQt6Multimedia"), "");
  EXPECT_EQ(LoadedLibraries("libpulse"), "");
  EXPECT_EQ(LoadedLibraries("libQt6Network"), "");
}

}  // namespace
}  // namespace nb
