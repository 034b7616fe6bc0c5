#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/file_errors.h"
#include "platform/file_io.h"
#include "tests/support/temp_dir.h"

namespace nb {
namespace {

namespace fs = std::filesystem;

TEST(FileErrorsTest, TextsNameTheFileAndTheReasonInGerman) {
  EXPECT_EQ(FileOpenErrorText("/tmp/a.sud", ENOENT),
            "Datei /tmp/a.sud kann nicht geöffnet werden. Das System kann die angegebene Datei "
            "nicht finden.");
  EXPECT_EQ(FileCreateErrorText("/tmp/a.emf", EACCES),
            "Datei \"/tmp/a.emf\" kann nicht erstellt werden. Zugriff verweigert.");
  struct Case {
    int err;
    const char* reason;
    const char* inOut;
  };
  const Case cases[] = {
      {ENOENT, "Das System kann die angegebene Datei nicht finden.", "Datei nicht gefunden"},
      {EACCES, "Zugriff verweigert.", "Dateizugriff verweigert"},
      {EPERM, "Zugriff verweigert.", "Dateizugriff verweigert"},
      {ENOSPC, "Auf dem Datenträger ist nicht genügend Speicherplatz vorhanden.",
       "Zu wenig Speicherplatz"},
      {EROFS, "Der Datenträger ist schreibgeschützt.", "Dateizugriff verweigert"},
      {EISDIR, "Der angegebene Name ist ein Ordner.", "Dateizugriff verweigert"},
      {EIO, "Ein E/A-Gerätefehler ist aufgetreten.", "E/A-Fehler 5"},
      {EFBIG, "Die Datei ist zu groß.", "E/A-Fehler 27"},
      {9999, "Systemfehler 9999.", "E/A-Fehler 9999"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SystemErrorReason(c.err), c.reason) << c.err;
    EXPECT_EQ(InOutErrorText(c.err), c.inOut) << c.err;
  }
}

class FileIoTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const {
    return (fs::path(dir_.Path()) / name).string();
  }
  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  size_t EntriesInDir() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir_.Path()), {}));
  }
  template <typename F>
  static FileError Catch(F f) {
    try {
      f();
    } catch (const FileError& e) {
      return e;
    }
    ADD_FAILURE() << "no FileError";
    return FileError("", 0);
  }

  test::TempDir dir_{"numbra-fileio"};
};

TEST_F(FileIoTest, WritesReplaceTheFileWhole) {
  const std::string p = Path("board.txt");
  WriteWholeFile(p, "first", FileErrorTexts::OpenCreate);
  WriteWholeFile(p, "second\r\n", FileErrorTexts::OpenCreate);
  EXPECT_EQ(Slurp(p), "second\r\n");
  EXPECT_EQ(ReadWholeFile(p, 100, FileErrorTexts::InOut), "second\r\n");
  EXPECT_EQ(EntriesInDir(), 1u);
}

TEST_F(FileIoTest, CreateFailuresGiveTheirTexts) {
  const std::string missing = Path("no-such-folder/x.csv");
  auto e = Catch([&] { WriteWholeFile(missing, "x", FileErrorTexts::OpenCreate); });
  EXPECT_EQ(e.what(), FileCreateErrorText(missing, ENOENT));
  e = Catch([&] { WriteWholeFile(missing, "x", FileErrorTexts::InOut); });
  EXPECT_STREQ(e.what(), "Datei nicht gefunden");

  const std::string folder = Path("folder");
  fs::create_directory(folder);
  e = Catch([&] { WriteWholeFile(folder, "x", FileErrorTexts::OpenCreate); });
  EXPECT_EQ(e.what(), FileCreateErrorText(folder, EISDIR));
  EXPECT_TRUE(fs::is_directory(folder));
}

// A write that the system refuses half-way (here the file size limit, as a full disk would)
// reports the error and leaves the old file and no temporary file behind.
TEST_F(FileIoTest, AFailedWriteLeavesTheOldFileWhole) {
  const std::string p = Path("list.txt");
  WriteWholeFile(p, "old content", FileErrorTexts::InOut);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const auto e = Catch([&] { WriteWholeFile(p, std::string(100000, 'x'), FileErrorTexts::InOut); });
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(e.ErrorNumber(), EFBIG);
  EXPECT_STREQ(e.what(), "E/A-Fehler 27");
  EXPECT_EQ(Slurp(p), "old content");
  EXPECT_EQ(EntriesInDir(), 1u);
}

TEST_F(FileIoTest, ReadsRefuseWhatIsNotARegularFileOfBoundedSize) {
  const std::string missing = Path("missing.txt");
  auto e = Catch([&] { ReadWholeFile(missing, 100, FileErrorTexts::InOut); });
  EXPECT_STREQ(e.what(), "Datei nicht gefunden");
  e = Catch([&] { ReadWholeFile(missing, 100, FileErrorTexts::OpenCreate); });
  EXPECT_EQ(e.what(), FileOpenErrorText(missing, ENOENT));

  const std::string fifo = Path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  e = Catch([&] { ReadWholeFile(fifo, 100, FileErrorTexts::InOut); });  // does not wait
  EXPECT_EQ(e.ErrorNumber(), EINVAL);
  e = Catch([&] { ReadWholeFile(dir_.Path(), 100, FileErrorTexts::InOut); });
  EXPECT_STREQ(e.what(), "Dateizugriff verweigert");

  const std::string big = Path("big.txt");
  WriteWholeFile(big, std::string(101, 'x'), FileErrorTexts::InOut);
  e = Catch([&] { ReadWholeFile(big, 100, FileErrorTexts::InOut); });
  EXPECT_EQ(e.ErrorNumber(), EFBIG);
  EXPECT_EQ(ReadWholeFile(big, 101, FileErrorTexts::InOut).size(), 101u);
}

}  // namespace
}  // namespace nb
