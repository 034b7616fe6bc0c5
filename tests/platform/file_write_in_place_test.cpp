// The file writer where the folder refuses the temporary file: the file written in place with
// its old bytes kept in the records folder, a kill after every step of the write put right by
// the next start, every step on the disk before the next one counts on it, and a file whose
// old bytes cannot be kept left as it is.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/file_errors.h"
#include "platform/file_io.h"
#include "platform/file_write_calls.h"
#include "tests/platform/file_write_faults.h"
#include "tests/support/scratch_file_system.h"
#include "tests/support/temp_dir.h"

namespace nb {
namespace {

namespace fs = std::filesystem;

using test::ReadFileBytesForTest;
using test::WriteFileBytesForTest;

constexpr uid_t kNobody = 65534;
constexpr char kLockName[] = "writes.lock";
// How a child process that wrote reports back.
constexpr int kFinished = 3;
constexpr int kKilled = 9;

ino_t InodeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Whole files compared, with their sizes told where they differ.
testing::AssertionResult Same(const std::string& file, const std::string& expected) {
  if (file == expected) return testing::AssertionSuccess();
  size_t at = 0;
  while (at < file.size() && at < expected.size() && file[at] == expected[at]) ++at;
  return testing::AssertionFailure() << file.size() << " bytes instead of " << expected.size()
                                     << ", the first " << at << " alike";
}

std::string RestoredText(const std::string& path) {
  return "Das Speichern der Datei \"" + path +
         "\" wurde unterbrochen. Ihr vorheriger Inhalt ist wiederhergestellt.";
}

// ---- A folder that takes no new name, and a kill after any call ---------------------------

// The folder whose new names are refused as a folder the user may not write refuses them; its
// files can still be opened.
std::string gRefusingFolder;

int OpenRefusingNewNames(const char* path, int flags, mode_t mode) {
  if ((flags & O_CREAT) != 0 && DirOf(path) == gRefusingFolder) {
    errno = EACCES;
    return -1;
  }
  return SystemFileWriteCalls().Open(path, flags, mode);
}

FileWriteCalls RefusingCalls() {
  FileWriteCalls calls = SystemFileWriteCalls();
  calls.Open = OpenRefusingNewNames;
  return calls;
}

// The process ends as a kill would end it, right after the call that brings the count to 0;
// with gHalfWrite, inside it when it is a write, after half its bytes. While recording, the
// calls are only noted, by kind.
FileWriteCalls gInner;
int gCallsLeft = 0;
bool gHalfWrite = false;
bool gRecording = false;
std::string gKinds;

void CountCall(char kind) {
  if (gRecording)
    gKinds += kind;
  else if (--gCallsLeft == 0)
    ::_exit(kKilled);
}

constexpr char kWriteCall = 'W';

FileWriteCalls CountingCalls() {
  return {
      [](const char* path, int flags, mode_t mode) {
        const int r = gInner.Open(path, flags, mode);
        CountCall('O');
        return r;
      },
      [](int fd, const void* data, size_t size) {
        if (!gRecording && gHalfWrite && gCallsLeft == 1 && size > 1) {
          (void)gInner.Write(fd, data, size / 2);
          ::_exit(kKilled);
        }
        const ssize_t r = gInner.Write(fd, data, size);
        CountCall(kWriteCall);
        return r;
      },
      [](int fd, struct stat* st) {
        const int r = gInner.Stat(fd, st);
        CountCall('F');
        return r;
      },
      [](int fd, off_t size) {
        const int r = gInner.Truncate(fd, size);
        CountCall('T');
        return r;
      },
      [](int fd) {
        const int r = gInner.Sync(fd);
        CountCall('S');
        return r;
      },
      [](int fd) {
        const int r = gInner.Close(fd);
        CountCall('C');
        return r;
      },
      [](const char* from, const char* to) {
        const int r = gInner.Rename(from, to);
        CountCall('R');
        return r;
      },
      [](const char* path) {
        const int r = gInner.Unlink(path);
        CountCall('U');
        return r;
      },
      [](const char* path, mode_t mode) {
        const int r = gInner.MakeFolder(path, mode);
        CountCall('M');
        return r;
      },
  };
}

// The kinds of the calls Work makes through Inner, in order, from a run in this process.
template <typename F>
std::string CallsOf(const FileWriteCalls& inner, F work) {
  gInner = inner;
  gRecording = true;
  gKinds.clear();
  CurrentFileWriteCalls() = CountingCalls();
  work();
  CurrentFileWriteCalls() = SystemFileWriteCalls();
  gRecording = false;
  return gKinds;
}

// Runs Work in a child process that is killed after Calls of the writer's calls (made through
// Inner); true when the work was done before that.
template <typename F>
bool RunKilledAfter(int calls, bool half, const FileWriteCalls& inner, F work) {
  const pid_t child = ::fork();
  if (child < 0) return true;
  if (child == 0) {
    gInner = inner;
    gCallsLeft = calls;
    gHalfWrite = half;
    CurrentFileWriteCalls() = CountingCalls();
    work();
    ::_exit(kFinished);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == kFinished;
}

// Hands the bytes over in chunks, as the exports do.
ChunkSource Chunks(const std::string& bytes, size_t chunk = 100000) {
  return [&bytes, chunk](const ChunkSink& sink) {
    for (size_t at = 0; at < bytes.size(); at += chunk)
      if (!sink(bytes.data() + at, std::min(chunk, bytes.size() - at))) return;
  };
}

class InPlaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(Folder());
    gRefusingFolder = Folder();
    KeepWriteRecordsBeside(Base() + "/config/Kelvora/registry.reg");
    // Made once here, the records folder adds no calls to the writes the tests count.
    fs::create_directories(WriteRecordFolder());
    fs::permissions(WriteRecordFolder(), fs::perms::owner_all);
  }
  void TearDown() override {
    SetWriteRecordFolder({});
    CurrentFileWriteCalls() = SystemFileWriteCalls();
    test::gFaultNext = SystemFileWriteCalls();
  }
  // Every write syncs several times: on a memory file system the many runs take no time for it.
  std::string Base() const { return scratch_.Mounted() ? scratch_.Path() : dir_.Path(); }
  std::string Folder() const { return Base() + "/shared"; }
  std::string Path(const std::string& name) const { return Folder() + "/" + name; }
  // What the records folder holds besides its lock.
  std::vector<std::string> Records() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(WriteRecordFolder(), ec))
      if (e.path().filename() != kLockName) names.push_back(e.path().filename().string());
    return names;
  }
  // A fresh file with the old bytes (and a second name for it, when asked), alone in its
  // folder.
  void Prepare(const std::string& path, const std::string& old, bool secondName = false) {
    for (const auto& e : fs::directory_iterator(Folder())) fs::remove(e.path());
    WriteFileBytesForTest(path, old);
    if (secondName) {
      ASSERT_EQ(::link(path.c_str(), (path + ".snapshot").c_str()), 0);
    }
  }

  test::TempDir dir_{"numbra-inplace"};
  test::ScratchFileSystem scratch_{size_t{64} << 20};
};

// A kill after any call of the writer, and inside any of its writes: once the next start has
// run, the file holds its old bytes or its new ones, every time, and nothing is left of the
// write. Written in place, the kills in the middle are put right by that start, which says so;
// a hard-linked file is replaced like any other, and its second name keeps the old bytes.
TEST_F(InPlaceTest, AKillAfterAnyStepLeavesTheOldOrTheNewFileOnceTheNextStartHasRun) {
  const std::string old = "the old picture\n" + std::string(300000, 'o');
  const std::string bytes = "the new picture\n" + std::string(300000, 'n');
  struct Case {
    const char* Name;
    bool Refused;  // the folder takes no temporary file
  };
  for (const Case c : {Case{"in place", true}, Case{"hard link", false}}) {
    SCOPED_TRACE(c.Name);
    const std::string target = Path("board.bmp");
    const FileWriteCalls inner = c.Refused ? RefusingCalls() : SystemFileWriteCalls();
    const auto write = [&] { (void)ReplaceFile(target, Chunks(bytes, 150000)); };
    Prepare(target, old, !c.Refused);
    const std::string kinds = CallsOf(inner, write);
    ASSERT_TRUE(Same(ReadFileBytesForTest(target), bytes));
    int restored = 0;
    for (size_t calls = 1; calls <= kinds.size(); ++calls) {
      for (const bool half : {false, true}) {
        if (half && kinds[calls - 1] != kWriteCall) continue;
        SCOPED_TRACE(testing::Message() << "killed after call " << calls << " of " << kinds
                                        << (half ? ", in it" : ""));
        Prepare(target, old, !c.Refused);
        ASSERT_FALSE(RunKilledAfter(static_cast<int>(calls), half, inner, write));
        const std::string left = ReadFileBytesForTest(target);
        const bool cutOff = left != old && left != bytes;
        const std::vector<WriteRecovery> reports = RecoverInterruptedWrites();
        const std::string now = ReadFileBytesForTest(target);
        ASSERT_TRUE(now == old || now == bytes) << now.size() << " bytes";
        if (cutOff) {
          ++restored;
          ASSERT_EQ(reports.size(), 1u);
          EXPECT_TRUE(reports[0].Restored);
          EXPECT_EQ(reports[0].Message, RestoredText(target));
          EXPECT_TRUE(Same(now, old));
        } else {
          EXPECT_TRUE(reports.empty()) << reports.front().Message;
        }
        EXPECT_EQ(Records(), std::vector<std::string>{});
        if (!c.Refused) {
          EXPECT_TRUE(Same(ReadFileBytesForTest(target + ".snapshot"), old));
        }
      }
    }
    // Written in place, kills in the middle were met, and put right; replaced, never.
    if (c.Refused) {
      EXPECT_GT(restored, 0);
    } else {
      EXPECT_EQ(restored, 0);
    }
  }
}

// The start that puts the old bytes back may be killed too, after any of its calls: the one
// after it still puts them back.
TEST_F(InPlaceTest, AKilledStartIsPutRightByTheNextOne) {
  const std::string old = "old\n" + std::string(300000, 'o');
  const std::string bytes = "new\n" + std::string(300000, 'n');
  const std::string target = Path("list.txt");
  const auto write = [&] { (void)ReplaceFile(target, Chunks(bytes, 150000)); };
  Prepare(target, old);
  const std::string kinds = CallsOf(RefusingCalls(), write);
  // The writer killed in the middle of the file's new bytes: in the last write of all.
  const int writerCalls = static_cast<int>(kinds.rfind(kWriteCall)) + 1;
  const auto killWriter = [&] {
    Prepare(target, old);
    ASSERT_FALSE(RunKilledAfter(writerCalls, true, RefusingCalls(), write));
    const std::string left = ReadFileBytesForTest(target);
    ASSERT_TRUE(left.size() > 0 && left.size() < bytes.size() && left != old) << left.size();
  };
  killWriter();
  const std::string start =
      CallsOf(SystemFileWriteCalls(), [] { EXPECT_EQ(RecoverInterruptedWrites().size(), 1u); });
  ASSERT_TRUE(Same(ReadFileBytesForTest(target), old));
  for (size_t calls = 1; calls <= start.size(); ++calls) {
    SCOPED_TRACE(testing::Message() << "start killed after call " << calls << " of " << start);
    killWriter();
    ASSERT_FALSE(RunKilledAfter(static_cast<int>(calls), false, SystemFileWriteCalls(),
                                [] { (void)RecoverInterruptedWrites(); }));
    const std::vector<WriteRecovery> reports = RecoverInterruptedWrites();
    EXPECT_TRUE(Same(ReadFileBytesForTest(target), old));
    // A start killed once the old bytes were back leaves nothing to say.
    EXPECT_LE(reports.size(), 1u);
    for (const WriteRecovery& r : reports) EXPECT_EQ(r.Message, RestoredText(target));
    EXPECT_EQ(Records(), std::vector<std::string>{});
  }
}

// What a power cut would take, as the writer's calls tell it: the bytes written to a file
// since its last sync, and the names made in a folder since that folder's last sync.
struct Event {
  char Kind;
  std::string Path;
  std::string To;  // a rename's new name
  bool Created = false;
};
std::vector<Event> gJournal;

// The file an open descriptor stands for, however it was opened; a name, as the descriptor's.
std::string PathOf(int fd) {
  std::error_code ec;
  return fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec).string();
}
std::string Canonical(const std::string& path) {
  std::error_code ec;
  return fs::weakly_canonical(path, ec).string();
}

FileWriteCalls JournalCalls() {
  return {
      [](const char* path, int flags, mode_t mode) {
        const bool existed = ::access(path, F_OK) == 0;
        const int r = gInner.Open(path, flags, mode);
        if (r >= 0) gJournal.push_back({'O', PathOf(r), {}, (flags & O_CREAT) != 0 && !existed});
        return r;
      },
      [](int fd, const void* data, size_t size) {
        gJournal.push_back({'W', PathOf(fd), {}});
        return gInner.Write(fd, data, size);
      },
      [](int fd, struct stat* st) { return gInner.Stat(fd, st); },
      [](int fd, off_t size) {
        gJournal.push_back({'T', PathOf(fd), {}});
        return gInner.Truncate(fd, size);
      },
      [](int fd) {
        gJournal.push_back({'S', PathOf(fd), {}});
        return gInner.Sync(fd);
      },
      [](int fd) { return gInner.Close(fd); },
      [](const char* from, const char* to) {
        gJournal.push_back({'R', Canonical(from), Canonical(to)});
        return gInner.Rename(from, to);
      },
      [](const char* path) {
        gJournal.push_back({'U', Canonical(path), {}});
        return gInner.Unlink(path);
      },
      [](const char* path, mode_t mode) {
        const int r = gInner.MakeFolder(path, mode);
        if (r == 0) gJournal.push_back({'M', Canonical(path), {}, true});
        return r;
      },
  };
}

template <typename F>
std::vector<Event> JournalOf(const FileWriteCalls& inner, F work) {
  gInner = inner;
  gJournal.clear();
  CurrentFileWriteCalls() = JournalCalls();
  work();
  CurrentFileWriteCalls() = SystemFileWriteCalls();
  return gJournal;
}

// Goes through the journal as a disk would keep it. Before Target's bytes change, a note and
// a copy of the old bytes (when KeptFirst) are on the disk whole, under their names; before
// the note goes, the bytes Target holds now are on the disk. The first step that breaks this, or
// "".
std::string FirstUnsafeStep(const std::vector<Event>& journal, const std::string& file,
                            bool keptFirst) {
  const std::string target = Canonical(file);
  std::set<std::string> unsynced, unnamed;
  std::string note, copy;
  // Its bytes, its name and the names of the folders it lies in.
  const auto onDisk = [&](const std::string& path) {
    if (path.empty() || unsynced.count(path) != 0) return false;
    for (fs::path p = path; p != p.parent_path(); p = p.parent_path())
      if (unnamed.count(p.string()) != 0) return false;
    return true;
  };
  const auto endsWith = [](const std::string& s, const char* end) {
    return s.size() >= std::strlen(end) &&
           s.compare(s.size() - std::strlen(end), std::string::npos, end) == 0;
  };
  for (size_t i = 0; i < journal.size(); ++i) {
    const Event& e = journal[i];
    const std::string where = "step " + std::to_string(i + 1) + " (" + e.Kind + " " + e.Path + ")";
    if ((e.Kind == 'W' || e.Kind == 'T') && e.Path == target && keptFirst) {
      if (!onDisk(note)) return where + ": the note is not on the disk yet";
      if (!onDisk(copy)) return where + ": the old bytes are not on the disk yet";
    }
    if (e.Kind == 'U' && endsWith(e.Path, ".note") && unsynced.count(target) != 0)
      return where + ": the file's bytes are not on the disk yet";
    switch (e.Kind) {
      case 'M':
        unnamed.insert(e.Path);
        break;
      case 'O':
        if (e.Created) unnamed.insert(e.Path);
        if (endsWith(e.Path, ".old")) copy = e.Path;
        break;
      case 'W':
      case 'T':
        unsynced.insert(e.Path);
        break;
      case 'S':
        unsynced.erase(e.Path);
        for (auto it = unnamed.begin(); it != unnamed.end();)
          it = fs::path(*it).parent_path() == fs::path(e.Path) ? unnamed.erase(it) : std::next(it);
        break;
      case 'R':
        if (unsynced.erase(e.Path) != 0) unsynced.insert(e.To);
        unnamed.erase(e.Path);
        unnamed.insert(e.To);
        if (endsWith(e.To, ".note")) note = e.To;
        break;
      default:
        break;
    }
  }
  return {};
}

// Each step of a write in place, and of the start's put-back, is on the disk before the next
// one counts on it: a power cut at any moment leaves what a kill would.
TEST_F(InPlaceTest, EveryStepIsOnTheDiskBeforeTheNextOneCountsOnIt) {
  const std::string old = "old\n" + std::string(300000, 'o');
  const std::string bytes = "new\n" + std::string(300000, 'n');
  const std::string target = Path("list.txt");
  const auto write = [&] { (void)ReplaceFile(target, Chunks(bytes, 150000)); };
  Prepare(target, old);
  // The first write makes the records folder, and the folders above it.
  fs::remove_all(Base() + "/config");
  const std::vector<Event> writing = JournalOf(RefusingCalls(), write);
  ASSERT_TRUE(Same(ReadFileBytesForTest(target), bytes));
  EXPECT_EQ(FirstUnsafeStep(writing, target, true), "");

  // Killed in the middle of the new bytes; the start puts the old ones back.
  Prepare(target, old);
  const std::string kinds = CallsOf(RefusingCalls(), write);
  Prepare(target, old);
  ASSERT_FALSE(
      RunKilledAfter(static_cast<int>(kinds.rfind(kWriteCall)) + 1, true, RefusingCalls(), write));
  const std::vector<Event> start =
      JournalOf(SystemFileWriteCalls(), [] { EXPECT_EQ(RecoverInterruptedWrites().size(), 1u); });
  ASSERT_TRUE(Same(ReadFileBytesForTest(target), old));
  EXPECT_EQ(FirstUnsafeStep(start, target, false), "");
}

// Every call of every step of a write in place fails once: the error is the call's, the file
// keeps its old bytes and nothing is left of the write.
TEST_F(InPlaceTest, EachFailingCallOfAWriteInPlaceKeepsTheOldFile) {
  const std::string old = "old game\n" + std::string(300000, 'o');
  const std::string bytes = "new game\n" + std::string(350000, 'n');
  const std::string target = Path("game.sud");
  test::gFaultNext = RefusingCalls();
  for (const test::Fault& f :
       {test::kOpenFault, test::kWriteFault, test::kSizeFault, test::kSyncFault,
        test::kTruncateFault, test::kCloseFault, test::kRenameFault}) {
    for (int skip = 0;; ++skip) {
      SCOPED_TRACE(testing::Message() << f.Step << " after " << skip << " others");
      Prepare(target, old);
      int err = 0;
      bool hit = false;
      {
        test::ScopedFault fault(f, skip);
        err = ReplaceFile(target, Chunks(bytes));
        hit = fault.Hit();
      }
      if (!hit) {
        EXPECT_EQ(err, 0);
        EXPECT_TRUE(Same(ReadFileBytesForTest(target), bytes));
        break;
      }
      EXPECT_EQ(err, f.Error) << std::strerror(err);
      EXPECT_TRUE(Same(ReadFileBytesForTest(target), old));
      EXPECT_EQ(Records(), std::vector<std::string>{});
    }
  }
}

// The disk refuses the file's sync, and then its truncation, so the old bytes cannot go back
// at once: the copy stays, and the next start puts it back.
int gTruncations = 0;
int gTruncatedFd = -1;

// A write whose sync and then put-back the disk refuses: the new bytes stand in the file,
// unsynced, while the player was told the write failed, and the record stays.
void FailWithAPutBackThatFails(const std::string& target) {
  gTruncations = 0;
  CurrentFileWriteCalls() = RefusingCalls();
  CurrentFileWriteCalls().Truncate = [](int fd, off_t size) {
    if (++gTruncations > 1) {
      errno = EIO;
      return -1;
    }
    gTruncatedFd = fd;
    return SystemFileWriteCalls().Truncate(fd, size);
  };
  CurrentFileWriteCalls().Sync = [](int fd) {
    if (fd == gTruncatedFd) {
      errno = EDQUOT;
      return -1;
    }
    return SystemFileWriteCalls().Sync(fd);
  };
  EXPECT_EQ(ReplaceFile(target, Chunks(std::string(80000, 'n'))), EDQUOT);
  CurrentFileWriteCalls() = SystemFileWriteCalls();
  EXPECT_TRUE(Same(ReadFileBytesForTest(target), std::string(80000, 'n')));
}

TEST_F(InPlaceTest, OldBytesThatCannotGoBackAtOnceGoBackAtTheNextStart) {
  const std::string old = "old list\n" + std::string(50000, 'o');
  const std::string target = Path("list.txt");
  Prepare(target, old);
  FailWithAPutBackThatFails(target);
  EXPECT_EQ(Records().size(), 3u);  // the note, the old bytes and what the file was left as
  const std::vector<WriteRecovery> reports = RecoverInterruptedWrites();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Message, RestoredText(target));
  EXPECT_TRUE(Same(ReadFileBytesForTest(target), old));
  EXPECT_EQ(Records(), std::vector<std::string>{});
}

// The player saves the file again after such a failure, and this time it works: the next start
// keeps what was saved last instead of putting the older bytes back over it.
TEST_F(InPlaceTest, AFileSavedAgainAfterAFailedPutBackKeepsWhatWasSavedLast) {
  const std::string target = Path("list.txt");
  Prepare(target, "old list\n" + std::string(50000, 'o'));
  FailWithAPutBackThatFails(target);
  CurrentFileWriteCalls() = RefusingCalls();
  const std::string later = "saved later\n" + std::string(70000, 'l');
  ASSERT_EQ(ReplaceFile(target, Chunks(later)), 0);
  CurrentFileWriteCalls() = SystemFileWriteCalls();
  EXPECT_TRUE(RecoverInterruptedWrites().empty()) << "the start put older bytes back";
  EXPECT_TRUE(Same(ReadFileBytesForTest(target), later));
  EXPECT_EQ(Records(), std::vector<std::string>{});
}

// A note the start cannot read now (here a folder where the note should be, as a damaged
// file system can leave one) may name the only copy of a file's old bytes: the copy stays.
TEST_F(InPlaceTest, ACopyWhoseNoteCannotBeReadStays) {
  const std::string target = Path("list.txt");
  Prepare(target, "old list\n" + std::string(50000, 'o'));
  FailWithAPutBackThatFails(target);
  std::string stem;
  for (const std::string& name : Records())
    if (name.ends_with(".note")) stem = WriteRecordFolder() + "/" + name.substr(0, name.size() - 5);
  ASSERT_FALSE(stem.empty());
  fs::remove(stem + ".note");
  fs::create_directory(stem + ".note");
  EXPECT_TRUE(RecoverInterruptedWrites().empty());
  EXPECT_TRUE(fs::exists(stem + ".old")) << "the old bytes went with a note that was not read";
}

// What the start does with a file cut off by a kill, by what has become of the file since.
TEST_F(InPlaceTest, TheStartPutsBackOnlyWhatTheKillLeftAndSaysWhenItCannot) {
  const std::string old = "old\n" + std::string(90000, 'o');
  const std::string bytes = "new\n" + std::string(120000, 'n');
  const std::string target = Path("board.txt");
  // Killed once the file is emptied and before its first new byte.
  int emptied = 1;  // the call after which the file is empty, found once
  const auto cutOff = [&] {
    for (; emptied < 100; ++emptied) {
      Prepare(target, old);
      RunKilledAfter(emptied, false, RefusingCalls(),
                     [&] { (void)ReplaceFile(target, Chunks(bytes)); });
      if (ReadFileBytesForTest(target).empty()) return true;
      (void)RecoverInterruptedWrites();
    }
    return false;
  };
  struct Case {
    const char* Name;
    void (*Since)(const std::string& target);
    std::string Expected;  // what the file holds after the start
  };
  const Case cases[] = {
      // Another program wrote it meanwhile, in place: its bytes stay.
      {"written since",
       [](const std::string& t) { WriteFileBytesForTest(t, "somebody else's bytes"); },
       "somebody else's bytes"},
      // It was removed: nothing is made in its place.
      {"removed", [](const std::string& t) { fs::remove(t); }, ""},
      // Another file stands at its name now.
      {"replaced",
       [](const std::string& t) {
         WriteFileBytesForTest(t + ".other", "another file");
         fs::rename(t + ".other", t);
       },
       "another file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(cutOff());
    c.Since(target);
    EXPECT_TRUE(RecoverInterruptedWrites().empty());
    EXPECT_TRUE(Same(ReadFileBytesForTest(target), c.Expected));
    EXPECT_EQ(Records(), std::vector<std::string>{});
  }

  // The old bytes cannot go back: the player reads why and where they are, and the next start
  // tries again.
  ASSERT_TRUE(cutOff());
  std::vector<WriteRecovery> reports;
  {
    test::ScopedFault fault(test::kTruncateFault);
    reports = RecoverInterruptedWrites();
    EXPECT_TRUE(fault.Hit());
  }
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_FALSE(reports[0].Restored);
  std::string copy;
  for (const std::string& name : Records())
    if (name.size() > 4 && name.substr(name.size() - 4) == ".old") copy = name;
  ASSERT_FALSE(copy.empty());
  EXPECT_EQ(reports[0].Message,
            "Das Speichern der Datei \"" + target +
                "\" wurde unterbrochen, und ihr vorheriger Inhalt kann nicht zurückgeschrieben "
                "werden: " +
                SystemErrorPhrase(EIO) + ". Eine Kopie davon liegt in \"" + WriteRecordFolder() +
                "/" + copy + "\".");
  EXPECT_TRUE(Same(ReadFileBytesForTest(WriteRecordFolder() + "/" + copy), old));
  reports = RecoverInterruptedWrites();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(reports[0].Restored);
  EXPECT_TRUE(Same(ReadFileBytesForTest(target), old));
  EXPECT_EQ(Records(), std::vector<std::string>{});
}

// While another program writes in place, a start leaves the records alone, its own and those
// of a killed writer; the next start clears them.
TEST_F(InPlaceTest, AStartLeavesTheRecordsAloneWhileAnotherProgramWritesInPlace) {
  const std::string old = "old\n" + std::string(20000, 'o');
  const std::string killed = Path("killed.txt");
  Prepare(killed, old);
  for (int calls = 1; ReadFileBytesForTest(killed) == old; ++calls) {
    ASSERT_LT(calls, 100);
    WriteFileBytesForTest(killed, old);
    (void)RecoverInterruptedWrites();
    RunKilledAfter(calls, false, RefusingCalls(),
                   [&] { (void)ReplaceFile(killed, Chunks(std::string(30000, 'n'))); });
  }
  const std::string busy = Path("busy.txt");
  WriteFileBytesForTest(busy, "busy old");
  int go[2], started[2];
  ASSERT_EQ(::pipe(go), 0);
  ASSERT_EQ(::pipe(started), 0);
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    CurrentFileWriteCalls() = RefusingCalls();
    const int err = ReplaceFile(busy, [&](const ChunkSink& sink) {
      sink("busy ", 5);
      (void)!::write(started[1], "s", 1);
      char c;
      (void)!::read(go[0], &c, 1);
      sink("new", 3);
    });
    ::_exit(err == 0 ? kFinished : 1);
  }
  char c;
  ASSERT_EQ(::read(started[0], &c, 1), 1);
  const std::vector<std::string> before = Records();
  EXPECT_TRUE(RecoverInterruptedWrites().empty());
  EXPECT_EQ(Records(), before);
  EXPECT_NE(ReadFileBytesForTest(killed), old);
  ASSERT_EQ(::write(go[1], "g", 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(writer, &status, 0), writer);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kFinished);
  EXPECT_TRUE(Same(ReadFileBytesForTest(busy), "busy new"));
  const std::vector<WriteRecovery> reports = RecoverInterruptedWrites();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Message, RestoredText(killed));
  EXPECT_TRUE(Same(ReadFileBytesForTest(killed), old));
  EXPECT_EQ(Records(), std::vector<std::string>{});
  for (int fd : {go[0], go[1], started[0], started[1]}) ::close(fd);
}

// Where the old bytes cannot be kept, the file is not touched and the folder's refusal is
// what the player reads.
TEST_F(InPlaceTest, WithoutRoomForTheOldBytesTheFileIsNotTouched) {
  const std::string old = "old picture\n" + std::string(200000, 'o');
  const std::string target = Path("board.bmp");
  test::ScratchFileSystem full;
  struct Case {
    const char* Name;
    std::string Folder;
    int Error;
  };
  WriteFileBytesForTest(Base() + "/blocker", "a file where a folder would be");
  std::vector<Case> cases = {
      {"no records folder", "", EACCES},
      {"a file in the way", Base() + "/blocker/pending-writes", ENOTDIR},
  };
  if (full.Mounted()) {
    full.Fill();
    cases.push_back({"a full disk", full.File("pending-writes"), ENOSPC});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Prepare(target, old);
    SetWriteRecordFolder(c.Folder);
    CurrentFileWriteCalls() = RefusingCalls();
    const int err = ReplaceFile(target, Chunks(std::string(300000, 'n')));
    CurrentFileWriteCalls() = SystemFileWriteCalls();
    EXPECT_EQ(err, c.Error) << std::strerror(err);
    EXPECT_TRUE(Same(ReadFileBytesForTest(target), old));
  }
  if (full.Mounted()) {
    EXPECT_EQ(full.Names(), std::vector<std::string>{"pending-writes"});
  }
}

// What a user who may not write the folder gets, checked by the kernel itself: the test runs
// its writes in a child process without root's rights, since root ignores the folder's mode.
class UnwritableFolderTest : public InPlaceTest {
 protected:
  void SetUp() override {
    InPlaceTest::SetUp();
    // The user's own settings folder, the records folder still to be made in it, and a folder
    // of root's it may pass through and read.
    const std::string config = Base() + "/config";
    fs::remove_all(config);
    fs::create_directories(config);
    ASSERT_EQ(::chmod(Base().c_str(), 0755), 0);
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(config.c_str(), kNobody, kNobody), 0);
    }
  }
  void LockTheFolder(const std::string& folder) {
    ASSERT_EQ(::chmod(folder.c_str(), ::geteuid() == 0 ? 0755 : 0555), 0);
  }

  // The errno of each write, as the child reports them; empty when it could not drop root.
  std::vector<int> WriteAsUser(const std::vector<std::string>& paths, const std::string& bytes) {
    int out[2];
    if (::pipe(out) != 0) return {};
    const pid_t child = ::fork();
    if (child < 0) return {};
    if (child == 0) {
      ::close(out[0]);
      if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(2);
      for (const std::string& p : paths) {
        const int err = ReplaceFile(p, Chunks(bytes, 4096));
        (void)!::write(out[1], &err, sizeof err);
      }
      ::_exit(0);
    }
    ::close(out[1]);
    std::vector<int> results;
    int err = 0;
    while (::read(out[0], &err, sizeof err) == static_cast<ssize_t>(sizeof err))
      results.push_back(err);
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) results.clear();
    return results;
  }
};

TEST_F(UnwritableFolderTest, AFileTheUserMayReadAndWriteIsWrittenInPlaceAndNothingElse) {
  const std::string writable = Path("game.sud");
  const std::string readOnly = Path("other.sud");
  const std::string writeOnly = Path("drop.sud");
  const std::string missing = Path("new.sud");
  WriteFileBytesForTest(writable, "old game");
  WriteFileBytesForTest(readOnly, "other game");
  WriteFileBytesForTest(writeOnly, "a game nobody may read");
  // The folder itself takes no new name from anybody but its owner, root.
  LockTheFolder(Folder());
  ASSERT_EQ(::chmod(writable.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(readOnly.c_str(), 0644), 0);
  ASSERT_EQ(::chmod(writeOnly.c_str(), 0222), 0);
  const ino_t inode = InodeOf(writable);

  const std::vector<int> errs =
      WriteAsUser({writable, readOnly, writeOnly, missing}, "new game, longer");
  ::chmod(Folder().c_str(), 0755);
  ASSERT_EQ(errs.size(), 4u) << "no child process without root's rights";
  EXPECT_EQ(errs[0], 0) << std::strerror(errs[0]);
  EXPECT_TRUE(Same(ReadFileBytesForTest(writable), "new game, longer"));
  EXPECT_EQ(InodeOf(writable), inode);
  struct stat st {};
  ASSERT_EQ(::stat(writable.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0666u);
  EXPECT_EQ(st.st_uid, ::geteuid());  // still the owner's file
  // The records folder is the user's alone and holds nothing once the write is done.
  ASSERT_EQ(::stat(WriteRecordFolder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(Records(), std::vector<std::string>{});

  for (size_t i : {size_t{1}, size_t{2}, size_t{3}}) {
    EXPECT_EQ(errs[i], EACCES) << i;
    EXPECT_EQ(InOutErrorText(errs[i]), "Dateizugriff verweigert");
  }
  EXPECT_TRUE(Same(ReadFileBytesForTest(readOnly), "other game"));
  EXPECT_TRUE(Same(ReadFileBytesForTest(writeOnly), "a game nobody may read"));
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), {}), 3);
}

// A file the user may write but not read, on a full disk: its old bytes cannot be kept, so
// not one new byte goes into it.
TEST_F(UnwritableFolderTest, AWriteOnlyFileOnAFullDiskKeepsItsBytes) {
  test::ScratchFileSystem disk;
  if (!disk.Mounted()) GTEST_SKIP() << disk.Reason();
  const std::string picture = disk.File("board.bmp");
  const std::string old = "the old picture\n" + std::string(100000, 'o');
  WriteFileBytesForTest(picture, old);
  ASSERT_EQ(::chmod(picture.c_str(), 0222), 0);
  if (::geteuid() != 0) LockTheFolder(disk.Path());
  disk.Fill();
  const std::vector<int> errs = WriteAsUser({picture}, std::string(400000, 'n'));
  ::chmod(disk.Path().c_str(), 0755);
  ASSERT_EQ(errs.size(), 1u) << "no child process without root's rights";
  EXPECT_EQ(errs[0], EACCES);
  EXPECT_TRUE(Same(ReadFileBytesForTest(picture), old));
  EXPECT_EQ(disk.Names(), std::vector<std::string>{"board.bmp"});
  EXPECT_EQ(Records(), std::vector<std::string>{});
}

}  // namespace
}  // namespace nb
