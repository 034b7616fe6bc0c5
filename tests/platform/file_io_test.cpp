// Whole-file reading and the atomic writer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_io.h"

namespace nb {
namespace {

namespace fs = std::filesystem;

class FileIo : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/nb_fileio_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }
  std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir_;
};

TEST_F(FileIo, WriteReplacesTheFileAndLeavesNoTemporaryFile) {
  const std::string path = (dir_ / "a.rc").string();
  WriteFileAtomically(path, std::string("old"));
  WriteFileAtomically(path, std::string("new\r\n"));
  EXPECT_EQ(Slurp(path), "new\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  const auto bytes = ReadWholeFile(path, 100);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new\r\n");
}

TEST_F(FileIo, AFailedWriteLeavesTheOldFileWhole) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  const std::string path = (dir_ / "a.rgnprj").string();
  WriteFileAtomically(path, std::string("keep"));
  fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::remove);
  try {
    WriteFileAtomically(path, std::string("lost"), CreateFailureText::CannotCreate);
    FAIL();
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Datei \"" + path + "\" kann nicht erstellt werden. Dateizugriff verweigert");
  }
  fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(Slurp(path), "keep");
}

TEST_F(FileIo, AFailedRenameRemovesTheTemporaryFile) {
  // The target is a folder: everything but the final rename succeeds.
  fs::create_directories(dir_ / "target" / "inside");
  try {
    WriteFileAtomically((dir_ / "target").string(), std::string("x"));
    FAIL();
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()), IoErrorText(EISDIR));
  }
  EXPECT_TRUE(fs::is_directory(dir_ / "target" / "inside"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  // A missing folder fails at the creation.
  EXPECT_THROW(WriteFileAtomically((dir_ / "no" / "a.rc").string(), std::string("x")), FileError);
}

TEST(IoErrorTexts, GermanPlatformTexts) {
  EXPECT_EQ(IoErrorText(ENOSPC), "Zu wenig Speicherplatz");
  EXPECT_EQ(IoErrorText(EACCES), "Dateizugriff verweigert");
  EXPECT_EQ(IoErrorText(EIO), "E/A-Fehler 5");
}

TEST_F(FileIo, ReadingRefusesMissingFilesFifosAndFolders) {
  const fs::path fifo = dir_ / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const fs::path& p : {dir_ / "missing.bmp", fifo, dir_}) {
    try {
      ReadWholeFile(p.string(), 100);
      FAIL() << p;
    } catch (const FileError& e) {
      EXPECT_EQ(
          std::string(e.what()).rfind("Datei " + p.string() + " kann nicht geöffnet werden. ", 0),
          0u)
          << e.what();
    }
  }
  EXPECT_FALSE(IsRegularFile(fifo.string()));
  EXPECT_FALSE(IsRegularFile(dir_.string()));
  WriteFileAtomically((dir_ / "big").string(), std::string(11, 'x'));
  EXPECT_THROW(ReadWholeFile((dir_ / "big").string(), 10), FileError);
  EXPECT_TRUE(IsRegularFile((dir_ / "big").string()));
}

}  // namespace
}  // namespace nb
