#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/file_errors.h"
#include "platform/file_io.h"
#include "platform/file_write_calls.h"
#include "tests/platform/file_write_faults.h"
#include "tests/support/scratch_file_system.h"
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

  // Neither a FIFO nor a link to a device is replaced by a file.
  const std::string fifo = Path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string toNull = Path("null.txt");
  fs::create_symlink("/dev/null", toNull);
  for (const std::string& special : {fifo, toNull}) {
    e = Catch([&] { WriteWholeFile(special, "x", FileErrorTexts::OpenCreate); });
    EXPECT_EQ(e.what(), FileCreateErrorText(special, EINVAL));
  }
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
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

TEST_F(FileIoTest, AHeadReadStopsAtItsLimitAndReadErrorsNameTheFile) {
  const std::string p = Path("long.sud");
  WriteWholeFile(p, "0123456789", FileErrorTexts::OpenCreate);
  std::string head;
  EXPECT_EQ(ReadFileBytes(p, 4, OverLimit::StopThere, head), 0);
  EXPECT_EQ(head, "0123");
  EXPECT_EQ(ReadFileBytes(p, 100, OverLimit::StopThere, head), 0);
  EXPECT_EQ(head, "0123456789");
  EXPECT_EQ(ReadFileBytes(p, 4, OverLimit::Refuse, head), EFBIG);

  // Where the input/output texts have only a number, the open message names file and reason.
  const std::string fifo = Path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    size_t limit;
    std::string text;
  };
  const Case cases[] = {
      {p, 5, FileOpenErrorText(p, EFBIG)},
      {fifo, 100, FileOpenErrorText(fifo, EINVAL)},
      {Path("missing"), 100, "Datei nicht gefunden"},
  };
  for (const auto& c : cases) {
    const auto e = Catch([&] { ReadWholeFile(c.path, c.limit, FileErrorTexts::InOut); });
    EXPECT_EQ(e.what(), c.text) << c.path;
  }
  EXPECT_EQ(FileOpenErrorText(p, EFBIG),
            "Datei " + p + " kann nicht geöffnet werden. Die Datei ist zu groß.");
}

// The writer on a full and on a read-only file system, with both sets of texts and both ways
// of handing over the bytes.
TEST(FileWriteFaultTest, AFullOrReadOnlyFileSystemKeepsTheOldFileAndSaysWhy) {
  const std::string data(20000, 'n');
  const auto createText = [](const std::string& path, int err) {
    return FileCreateErrorText(path, err);
  };
  const auto inOutText = [](const std::string&, int err) { return InOutErrorText(err); };
  const test::WriterCase cases[] = {
      {"bytes, open and create texts",
       [&](const std::string& path) { WriteWholeFile(path, data, FileErrorTexts::OpenCreate); },
       createText},
      {"bytes, input/output texts",
       [&](const std::string& path) { WriteWholeFile(path, data, FileErrorTexts::InOut); },
       inOutText},
      {"chunks",
       [&](const std::string& path) {
         WriteWholeFile(
             path,
             [&](const ChunkSink& sink) {
               for (size_t at = 0; at < data.size() && sink(data.data() + at, 1000); at += 1000) {
               }
             },
             FileErrorTexts::OpenCreate);
       },
       createText},
  };
  for (const auto& c : cases) test::ExpectOldFileKeptOnWriteFaults(c);
  EXPECT_EQ(InOutErrorText(ENOSPC), "Zu wenig Speicherplatz");
  EXPECT_EQ(InOutErrorText(EROFS), "Dateizugriff verweigert");
}

TEST_F(FileIoTest, ASourceThatThrowsLeavesTheOldFile) {
  const std::string p = Path("board.emf");
  WriteWholeFile(p, "old", FileErrorTexts::OpenCreate);
  EXPECT_THROW(WriteWholeFile(
                   p,
                   [](const ChunkSink& sink) {
                     sink("new", 3);
                     throw std::bad_alloc();
                   },
                   FileErrorTexts::OpenCreate),
               std::bad_alloc);
  EXPECT_EQ(Slurp(p), "old");
  EXPECT_EQ(EntriesInDir(), 1u);
}

// A new file gets what the umask leaves, as any program's file; a replaced one keeps its mode.
TEST_F(FileIoTest, NewFilesFollowTheUmaskAndReplacedOnesKeepTheirMode) {
  for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
    const mode_t before = ::umask(mask);
    const std::string p = Path("new-" + std::to_string(mask));
    WriteWholeFile(p, "x", FileErrorTexts::OpenCreate);
    ::umask(before);
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask) << std::oct << mask;
  }
  const std::string kept = Path("kept");
  WriteWholeFile(kept, "x", FileErrorTexts::OpenCreate);
  ASSERT_EQ(::chmod(kept.c_str(), 0640), 0);
  WriteWholeFile(kept, "y", FileErrorTexts::OpenCreate);
  struct stat st {};
  ASSERT_EQ(::stat(kept.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(FileIoTest, WritingThroughALinkReplacesItsTarget) {
  const std::string target = Path("real.txt");
  const std::string link = Path("link.txt");
  WriteWholeFile(target, "old", FileErrorTexts::OpenCreate);
  fs::create_symlink("real.txt", link);
  WriteWholeFile(link, "new", FileErrorTexts::OpenCreate);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Slurp(target), "new");
}

// A process killed at any point of its writing leaves the old file or the new one, whole.
TEST_F(FileIoTest, AWriterKilledAtRandomPointsLeavesAWholeFile) {
  const std::string p = Path("game.sud");
  const std::string versions[] = {std::string(3 << 20, 'a'), std::string(2 << 20, 'b')};
  WriteWholeFile(p, versions[0], FileErrorTexts::OpenCreate);
  std::mt19937 random(20);
  for (int round = 0; round < 25; ++round) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      for (unsigned n = 0;; ++n) {
        (void)ReplaceFile(p, [&](const ChunkSink& sink) {
          const std::string& v = versions[n % 2];
          for (size_t at = 0; at < v.size() && sink(v.data() + at, 65536); at += 65536) {
          }
        });
        if (n == 0) (void)!::write(ready[1], "r", 1);
      }
    }
    ::close(ready[1]);
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);  // one whole write done: the loop is under way
    ::close(ready[0]);
    ::usleep(std::uniform_int_distribution<useconds_t>(0, 30000)(random));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::string now = Slurp(p);
    EXPECT_TRUE(now == versions[0] || now == versions[1])
        << "round " << round << ": " << now.size() << " bytes";
  }
  // The next writer under the file's lock clears what the killed ones left.
  ReplaceOptions options;
  options.RemoveStaleTemporaries = true;
  ASSERT_EQ(ReplaceFile(
                p, [](const ChunkSink& sink) { sink("end", 3); }, options),
            0);
  EXPECT_EQ(Slurp(p), "end");
  EXPECT_EQ(EntriesInDir(), 1u);
}

// ---- Failing system calls -------------------------------------------------------------------

using test::Fault;
using test::kCloseFault;
using test::kRenameFault;
using test::kSizeFault;
using test::kSyncFault;
using test::kWriteFault;
using test::ScopedFault;

ino_t InodeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

class FileWriteCallTest : public FileIoTest {
 protected:
  // Writes the new bytes with fault armed, with either set of texts; each time the German
  // error of the fault's errno.
  void ExpectRefused(const std::string& path, const Fault& f, const std::string& bytes) {
    for (const FileErrorTexts texts : {FileErrorTexts::OpenCreate, FileErrorTexts::InOut}) {
      ScopedFault fault(f);
      const auto e = Catch([&] { WriteWholeFile(path, bytes, texts); });
      ASSERT_TRUE(fault.Hit()) << "the writer never made the call";
      EXPECT_EQ(e.ErrorNumber(), f.Error);
      EXPECT_EQ(e.what(), texts == FileErrorTexts::InOut ? InOutErrorText(f.Error)
                                                         : FileCreateErrorText(path, f.Error));
    }
  }
};

// Each step of the writer fails once: the old file stays byte for byte, nothing is left beside
// it, and the player reads why.
TEST_F(FileWriteCallTest, EachFailingStepKeepsTheOldFileAndLeavesNoTemporaryFile) {
  const std::string p = Path("game.sud");
  const std::string old = "the old game\r\n" + std::string(3000, 'o');
  const std::string bytes(70000, 'n');
  for (const Fault& f : {kWriteFault, kSizeFault, kSyncFault, kCloseFault, kRenameFault}) {
    SCOPED_TRACE(f.Step);
    test::WriteFileBytesForTest(p, old);
    ExpectRefused(p, f, bytes);
    EXPECT_EQ(Slurp(p), old);
    EXPECT_EQ(EntriesInDir(), 1u);
  }
  WriteWholeFile(p, bytes, FileErrorTexts::OpenCreate);  // the system's calls are back
  EXPECT_EQ(Slurp(p), bytes);
}

// A file with a second name (a backup's snapshot) is replaced like any other: its name gets
// the new bytes under a new inode and the other name keeps the old ones, also when a step
// fails.
TEST_F(FileWriteCallTest, AHardLinkedFileIsReplacedAndItsOtherNameKeepsTheOldBytes) {
  const std::string p = Path("list.txt");
  const std::string other = Path("list-link.txt");
  const std::string old = "old list\r\n" + std::string(9000, 'o');
  test::WriteFileBytesForTest(p, old);
  ASSERT_EQ(::link(p.c_str(), other.c_str()), 0);
  const ino_t inode = InodeOf(p);
  const std::string bytes(20000, 'n');
  for (const Fault& f : {kWriteFault, kSizeFault, kSyncFault, kCloseFault, kRenameFault}) {
    SCOPED_TRACE(f.Step);
    ExpectRefused(p, f, bytes);
    EXPECT_EQ(Slurp(p), old);
    EXPECT_EQ(Slurp(other), old);
    EXPECT_EQ(InodeOf(p), inode);
    EXPECT_EQ(EntriesInDir(), 2u);
  }
  WriteWholeFile(p, bytes, FileErrorTexts::OpenCreate);
  EXPECT_EQ(Slurp(p), bytes);
  EXPECT_EQ(Slurp(other), old);
  EXPECT_NE(InodeOf(p), inode);
  EXPECT_EQ(InodeOf(other), inode);
  EXPECT_EQ(EntriesInDir(), 2u);
}

// On a real full or read-only disk the hard-linked file keeps its bytes under both names.
TEST(FileWriteFaultTest, AHardLinkedFileOnAFullOrReadOnlyDiskKeepsItsBytes) {
  const std::string data(20000, 'n');
  test::ExpectOldFileKeptOnWriteFaults(
      {"hard link",
       [&](const std::string& path) { WriteWholeFile(path, data, FileErrorTexts::InOut); },
       [](const std::string&, int err) { return InOutErrorText(err); }, "linked.txt",
       [](const std::string& path) {
         test::WriteFileBytesForTest(path, "the old file\r\n" + std::string(5000, 'o'));
         ASSERT_EQ(::link(path.c_str(), (path + ".other").c_str()), 0);
       }});
}

}  // namespace
}  // namespace nb
