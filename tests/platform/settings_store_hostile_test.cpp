// The settings file is outside data: deep keys, FIFOs, held locks, cut files, symbolic links.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/atomic_file.h"
#include "platform/file_errors.h"
#include "platform/file_write_calls.h"
#include "platform/settings_store.h"
#include "tests/platform/settings_store_fixture.h"
#include "tests/support/scratch_file_system.h"

namespace nb {
namespace {

namespace fs = std::filesystem;
using test::kKey;
using test::ReadFile;
using test::SettingsStoreTest;
using test::WriteFile;

// The header of the store's own UTF-8 form, so each file built here starts as the store would
// write it.
constexpr const char* kHeader = "Windows Registry Editor Version 5.00\n\n";

// Runs fn and returns the message of the RegistryError it throws, or an empty string when it
// throws none; other exceptions pass through. When announced is given, it receives e.Announced():
// these tests expect true once the store has turned read-only and false for a failure of one
// write.
std::string WhatOf(const std::function<void()>& fn, bool* announced = nullptr) {
  try {
    fn();
  } catch (const RegistryError& e) {
    // Left untouched when nothing throws, so callers preset it to the opposite of what they
    // expect, and a write that wrongly succeeds still fails the check.
    if (announced) *announced = e.Announced();
    return e.what();
  }
  return {};
}

// A key 20,000 levels deep reads; its whole export would outgrow the size limit (every parent
// is a section of its own), so the store appends to the file as long as that stays within the
// limit, and a write that would pass it fails and leaves the file as it was.
TEST_F(SettingsStoreTest, ADeepKeyIsReadAndAWriteThatWouldOutgrowTheLimitFails) {
  // 20,000 times "\k" makes a key path of 40,000 characters.
  std::string path;
  for (int i = 0; i < 20000; ++i) path += "\\k";
  const std::string text =
      std::string(kHeader) + "[HKEY_CURRENT_USER" + path + "]\n\"deep\"=dword:00000007\n";
  WriteFile(path_, text);
  // A limit of 1 MiB (1,048,576 bytes). The whole export would write every parent as a section,
  // about 2 + 4 + … + 40,000 = 400,020,000 characters of section names alone, so only appending
  // can stay within it.
  SettingsStore::SetFileSizeLimit(1 << 20);
  SettingsStore s(path_);
  EXPECT_EQ(s.ReadInteger(path, "deep"), 7);
  // A change too large for a block (so the file would be written whole) goes in as one.
  s.WriteString(kKey, "LastSkinDLL", std::string(40000, 'x'));
  // The first bytes are the file as it was, so the change was appended, not written whole.
  EXPECT_EQ(ReadFile(path_).substr(0, text.size()), text);
  EXPECT_EQ(SettingsStore(path_).ReadString(kKey, "LastSkinDLL"), std::string(40000, 'x'));

  // Taken so the failed write below can be shown to change no byte.
  const std::string before = ReadFile(path_);
  bool announced = true;
  const std::string what =
      WhatOf([&] { s.WriteString(kKey, "LastSkinDLL", std::string(1 << 20, 'y')); }, &announced);
  EXPECT_NE(what.find("Fehler beim Setzen der Daten für 'LastSkinDLL'"), std::string::npos);
  EXPECT_NE(what.find("größer als 1 MB"), std::string::npos) << what;
  // The store is not read-only, so this failure is the caller's to show.
  EXPECT_FALSE(announced);
  EXPECT_EQ(ReadFile(path_), before);
  // Nothing half-written stays behind, and the store still reads the file.
  EXPECT_EQ(s.ReadString(kKey, "LastSkinDLL"), std::string(40000, 'x'));
  EXPECT_EQ(s.ReadInteger(path, "deep"), 7);
  EXPECT_TRUE(reports_.empty());
}

TEST_F(SettingsStoreTest, AFifoInPlaceOfTheFileIsRefusedWithoutWaiting) {
  fs::create_directories(fs::path(path_).parent_path());
  // A FIFO at the file's path; opening it for reading would wait until some writer opens it.
  ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
  SettingsStore s(path_);
  // The test only ends if the store checks what kind of file stands there before opening it.
  EXPECT_FALSE(s.ReadInteger(kKey, "Velocity").has_value());  // would block for ever if opened
  EXPECT_TRUE(s.ReadOnly());
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find("keine gewöhnliche Datei"), std::string::npos);
  bool announced = false;
  EXPECT_EQ(WhatOf([&] { s.WriteInteger(kKey, "Velocity", 1); }, &announced),
            "Fehler beim Setzen der Daten für 'Velocity'");
  // The problem was already reported when the store turned read-only, so the write fails with the
  // short message only, and no second report follows.
  EXPECT_TRUE(announced);
  struct stat st {};
  ASSERT_EQ(::lstat(path_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(reports_.size(), 1u);
}

TEST_F(SettingsStoreTest, AFifoInPlaceOfTheLockFileFailsTheWriteAndNotTheRead) {
  {
    SettingsStore first(path_);
    first.WriteInteger(kKey, "Velocity", 4);
  }
  const std::string before = ReadFile(path_);
  // The first store left a lock file beside the settings file; a FIFO takes its place.
  fs::remove(path_ + ".lock");
  ASSERT_EQ(::mkfifo((path_ + ".lock").c_str(), 0600), 0);
  SettingsStore s(path_);
  // Reading takes no lock, so the FIFO only matters to the write.
  EXPECT_EQ(s.ReadInteger(kKey, "Velocity"), 4);
  bool announced = true;
  const std::string what = WhatOf([&] { s.WriteInteger(kKey, "Velocity", 5); }, &announced);
  EXPECT_NE(what.find("Sperrdatei"), std::string::npos) << what;
  EXPECT_NE(what.find("keine gewöhnliche Datei"), std::string::npos) << what;
  // A lock failure fails this write alone; the store does not turn read-only.
  EXPECT_FALSE(announced);
  EXPECT_EQ(ReadFile(path_), before);
}

TEST_F(SettingsStoreTest, ALockHeldTooLongFailsTheWriteAndNotTheRead) {
  {
    SettingsStore first(path_);
    first.WriteInteger(kKey, "Velocity", 4);
  }
  // A short timeout keeps the test quick; the message below quotes this same number.
  SettingsStore::SetLockTimeout(std::chrono::milliseconds(200));
  int fd = ::open((path_ + ".lock").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  // flock locks belong to the open file description, so this lock blocks the store's own lock even
  // inside the same process.
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);

  SettingsStore s(path_);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(s.ReadInteger(kKey, "Velocity"), 4);
  const std::string what = WhatOf([&] { s.WriteInteger(kKey, "Velocity", 5); });
  // The bound shows the store gave up after its timeout instead of waiting for the lock.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_NE(what.find("seit mehr als 200 Millisekunden von einem anderen Programm gesperrt"),
            std::string::npos)
      << what;
  // Waiting too long for the lock leaves the store writable.
  EXPECT_FALSE(s.ReadOnly());
  EXPECT_EQ(s.ReadInteger(kKey, "Velocity"), 4);

  ::close(fd);
  // Closing the descriptor releases the flock.
  s.WriteInteger(kKey, "Velocity", 6);  // the next write tries again
  EXPECT_EQ(SettingsStore(path_).ReadInteger(kKey, "Velocity"), 6);
}

TEST_F(SettingsStoreTest, AfterTheReadOnlyAnnouncementWritesFailQuietly) {
  // "zz" is no hexadecimal number, so reading the file fails and the store turns read-only.
  const std::string broken = std::string(kHeader) + "[HKEY_CURRENT_USER\\S]\n\"V\"=dword:zz\n";
  WriteFile(path_, broken);
  SettingsStore s(path_);
  (void)s.KeyExists(kKey);
  ASSERT_EQ(reports_.size(), 1u);
  // Each name shows the message names the value of that write.
  for (const char* name : {"LastSkinDLL", "MainWndPosX", "StateWndPosX", "SaveLastGame"}) {
    bool announced = false;
    EXPECT_EQ(WhatOf([&] { s.WriteInteger(kKey, name, 1); }, &announced),
              std::string("Fehler beim Setzen der Daten für '") + name + "'");
    EXPECT_TRUE(announced) << name;
  }
  SettingsStore::Transaction t(s);
  t.WriteInteger(kKey, "V", 1);
  bool announced = false;
  // A transaction's commit fails the same way, with the announcement flag set.
  EXPECT_FALSE(WhatOf([&] { t.Commit(); }, &announced).empty());
  EXPECT_TRUE(announced);
  // Failures after the announcement add no report.
  EXPECT_EQ(reports_.size(), 1u);
  EXPECT_EQ(ReadFile(path_), broken);
}

TEST_F(SettingsStoreTest, AWriteThatFailsForAnotherReasonSaysWhy) {
  // The folder of the store is a file: the system's reason, in German.
  WriteFile(dir_.Path() + "/blocker", "");
  // The store's folder would sit inside a regular file, so creating it fails with ENOTDIR.
  SettingsStore s(dir_.Path() + "/blocker/registry.reg");
  bool announced = true;
  EXPECT_EQ(WhatOf([&] { s.WriteInteger(kKey, "V", 1); }, &announced),
            "Fehler beim Setzen der Daten für 'V': " + SystemErrorPhrase(ENOTDIR) + ".");
  // A system error fails only this write: not announced, nothing reported, the store still
  // writable.
  EXPECT_FALSE(announced);
  EXPECT_FALSE(s.ReadOnly());
  EXPECT_TRUE(reports_.empty());
}

// The store's reasons come from the one table of the file messages, without its full stop.
TEST(SettingsStoreReasonTest, TheReasonsAreThoseOfTheFileMessages) {
  // For each error, the reason is the phrase with a full stop after it.
  for (const int err : {EACCES, ENOSPC, EDQUOT, EROFS, EIO, ENOTDIR}) {
    const std::string reason = SystemErrorReason(err);
    EXPECT_EQ(SystemErrorPhrase(err) + ".", reason) << err;
  }
  EXPECT_EQ(SystemErrorPhrase(ENOSPC),
            "Auf dem Datenträger ist nicht genügend Speicherplatz vorhanden");
}

TEST(SettingsStoreWriteFaultTest, AFullOrReadOnlyDiskKeepsTheOldSettingsAndSaysWhy) {
  test::ExpectOldFileKeptOnWriteFaults(
      {"settings file",
       [](const std::string& path) {
         SettingsStore s(path);
         s.WriteString(kKey, "LastSkinDLL", std::string(20000, 's'));
       },
       [](const std::string&, int err) {
         // The expected message for the error the helper injects, in the same form as every other
         // failed write.
         return "Fehler beim Setzen der Daten für 'LastSkinDLL': " + SystemErrorPhrase(err) + ".";
       },
       "registry.reg",
       [](const std::string& path) {
         SettingsStore s(path);
         s.WriteInteger(kKey, "Velocity", 4);
       }});
}

// ---- A disk that fails a step of an appended block --------------------------------------------

int gFaultsLeft = 0;
// The errno a faulty call leaves behind.
int gFaultError = 0;

// Spends one fault; with gFaultsLeft at 1 only the first matching call fails, so the retry further
// down goes through.
bool TakeFault() {
  if (gFaultsLeft == 0) return false;
  --gFaultsLeft;
  return true;
}
// Behaves as a failed system call: errno set, -1 returned.
int Fail() {
  errno = gFaultError;
  return -1;
}
// A disk that fills up half-way through the block.
ssize_t WriteHalfThenFail(int fd, const void* data, size_t size) {
  // Half the block reaches the disk before the failure, so the store has to remove a partial tail.
  if (!TakeFault()) return SystemFileWriteCalls().Write(fd, data, size);
  (void)SystemFileWriteCalls().Write(fd, data, size / 2);
  return Fail();
}
// A driver that loses the last byte and reports it written.
ssize_t WriteShortClaimingAll(int fd, const void* data, size_t size) {
  // A zero size passes through, so size - 1 cannot wrap around.
  if (size == 0 || !TakeFault()) return SystemFileWriteCalls().Write(fd, data, size);
  const ssize_t n = SystemFileWriteCalls().Write(fd, data, size - 1);
  // Claims every byte while one is missing; the store can only notice it by checking what landed.
  return n < 0 ? n : static_cast<ssize_t>(size);
}
int SyncFails(int fd) {
  return TakeFault() ? Fail() : SystemFileWriteCalls().Sync(fd);
}
int CloseFails(int fd) {
  // The descriptor is really closed, and only the result is reported as failed.
  const int r = SystemFileWriteCalls().Close(fd);
  return TakeFault() ? Fail() : r;
}
int TruncateFails(int fd, off_t size) {
  // Used when the store cuts an unfinished block off the end of the file.
  return TakeFault() ? Fail() : SystemFileWriteCalls().Truncate(fd, size);
}

// Each step of appending a block fails once, as a full disk, a failing driver or a network
// share does: the old file stays byte for byte, the value is not stored, and the player reads
// why. A dead writer's half block, cut off first, may go.
TEST_F(SettingsStoreTest, EachFailingStepOfAnAppendKeepsTheOldSettingsAndSaysWhy) {
  // TornBefore appends an unfinished block header before the store opens the file, so the store
  // must cut it before it can append.
  struct Fault {
    const char* Step;
    int Error;
    void (*Install)(FileWriteCalls& calls);
    bool TornBefore = false;
  };
  const Fault faults[] = {
      {"write", ENOSPC, [](FileWriteCalls& c) { c.Write = WriteHalfThenFail; }},
      {"size", EIO, [](FileWriteCalls& c) { c.Write = WriteShortClaimingAll; }},
      {"fsync", EIO, [](FileWriteCalls& c) { c.Sync = SyncFails; }},
      {"close", EDQUOT, [](FileWriteCalls& c) { c.Close = CloseFails; }},
      {"cutting a dead writer's block", EIO, [](FileWriteCalls& c) { c.Truncate = TruncateFails; },
       true},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.Step);
    // Each case starts from a fresh folder and file.
    fs::remove_all(fs::path(path_).parent_path());
    {
      SettingsStore first(path_);
      first.WriteInteger(kKey, "Velocity", 4);
      first.WriteString(kKey, "LastSkinDLL", "NbSkinNacht.dll");
    }
    const std::string old = ReadFile(path_);
    // A block header with no block after it, as a writer that died would leave.
    if (f.TornBefore) std::ofstream(path_, std::ios::binary | std::ios::app) << ";change 90 0";
    SettingsStore s(path_);
    // Installed only after the setup writes, so only the write under test meets the fault.
    f.Install(CurrentFileWriteCalls());
    gFaultsLeft = 1;
    gFaultError = f.Error;
    bool announced = true;
    const std::string what = WhatOf([&] { s.WriteInteger(kKey, "Velocity", 5); }, &announced);
    // Read before the reset below: zero means the faulty call was really made.
    const bool hit = gFaultsLeft == 0;
    // Restored before any ASSERT can return, so no later case or test inherits the faulty calls.
    CurrentFileWriteCalls() = SystemFileWriteCalls();
    gFaultsLeft = 0;
    ASSERT_TRUE(hit) << "the store never made the call";
    EXPECT_EQ(what,
              "Fehler beim Setzen der Daten für 'Velocity': " + SystemErrorPhrase(f.Error) + ".");
    EXPECT_FALSE(announced);
    EXPECT_EQ(ReadFile(path_), old);
    // The failed value is not kept in memory either.
    EXPECT_EQ(s.ReadInteger(kKey, "Velocity"), 4);
    EXPECT_EQ(SettingsStore(path_).ReadInteger(kKey, "Velocity"), 4);
    EXPECT_FALSE(s.ReadOnly());
    // The next write goes in.
    s.WriteInteger(kKey, "Velocity", 6);
    EXPECT_EQ(SettingsStore(path_).ReadInteger(kKey, "Velocity"), 6);
    EXPECT_EQ(SettingsStore(path_).ReadString(kKey, "LastSkinDLL"), "NbSkinNacht.dll");
  }
  EXPECT_TRUE(reports_.empty());
}

TEST_F(SettingsStoreTest, AFileCutInsideAValueIsKeptAndTheStoreTurnsReadOnly) {
  const std::string cut = std::string(kHeader) +
                          "[HKEY_CURRENT_USER\\Software\\Kelvora\\Sudoku\\2.0]\n"
                          "\"Velocity\"=dword:00000003\n"
                          "\"Memory\"=hex:01,02,03,";
  WriteFile(path_, cut);
  SettingsStore s(path_);
  // Nothing is read, not even the complete Velocity line before the cut.
  EXPECT_FALSE(s.ReadInteger(kKey, "Velocity").has_value());
  EXPECT_TRUE(s.ReadOnly());
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find("endet in Zeile 5 mitten in einem Wert"), std::string::npos)
      << reports_[0];
  EXPECT_THROW(s.WriteInteger(kKey, "Velocity", 1), RegistryError);
  // The damaged file is left exactly as it was.
  EXPECT_EQ(ReadFile(path_), cut);
  EXPECT_EQ(reports_.size(), 1u);
}

TEST_F(SettingsStoreTest, AWriteGoesThroughASymbolicLink) {
  const std::string elsewhere = dir_.Path() + "/synced";
  fs::create_directories(elsewhere);
  fs::create_directories(fs::path(path_).parent_path());
  WriteFile(elsewhere + "/real.reg", std::string(kHeader));
  ::chmod((elsewhere + "/real.reg").c_str(), 0640);
  // A relative link, resolved from the link's own folder: Kelvora/../synced/real.reg.
  fs::create_symlink("../synced/real.reg", path_);

  SettingsStore s(path_);
  s.WriteInteger(kKey, "Velocity", 9);
  // The new file went to the target; the link itself is still a link.
  EXPECT_TRUE(fs::is_symlink(path_));
  EXPECT_EQ(SettingsStore(elsewhere + "/real.reg").ReadInteger(kKey, "Velocity"), 9);
  EXPECT_EQ(fs::status(elsewhere + "/real.reg").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The temporary file lived beside the target, and none is left.
  for (const auto& e : fs::directory_iterator(elsewhere))
    EXPECT_EQ(e.path().filename().string().find(".tmp."), std::string::npos);

  // A program that writes the target is seen through the link.
  SettingsStore(elsewhere + "/real.reg").WriteInteger(kKey, "Velocity", 10);
  // A read picks up a change another program made to the file.
  EXPECT_EQ(s.ReadInteger(kKey, "Velocity"), 10);
}

TEST_F(SettingsStoreTest, ADanglingLinkGetsItsTargetCreated) {
  const std::string elsewhere = dir_.Path() + "/synced";
  fs::create_directories(elsewhere);
  fs::create_directories(fs::path(path_).parent_path());
  // The link points at a file that does not exist yet.
  fs::create_symlink(elsewhere + "/new.reg", path_);
  SettingsStore s(path_);
  // A missing target reads as an empty store.
  EXPECT_FALSE(s.KeyExists(kKey));
  s.WriteString(kKey, "LastSkinDLL", "NbSkinNacht.dll");
  EXPECT_TRUE(fs::is_symlink(path_));
  EXPECT_EQ(SettingsStore(elsewhere + "/new.reg").ReadString(kKey, "LastSkinDLL"),
            "NbSkinNacht.dll");
}

TEST_F(SettingsStoreTest, AKeyNameTheFileCannotCarryIsRefused) {
  SettingsStore s(path_);
  s.WriteInteger(kKey, "V", 1);
  // A newline in a key name cannot be written as one section line, so the write is refused.
  EXPECT_THROW(s.WriteInteger("\\Software\\two\nlines", "V", 1), RegistryError);
  // CreateKey reports the refusal by returning false rather than throwing.
  EXPECT_FALSE(s.CreateKey("\\Software\\two\nlines"));
  // The value written before is still in the file.
  EXPECT_EQ(SettingsStore(path_).ReadInteger(kKey, "V"), 1);
  EXPECT_TRUE(reports_.empty());
}

}  // namespace
}  // namespace nb
