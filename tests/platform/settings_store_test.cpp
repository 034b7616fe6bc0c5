/*
 * Checks SettingsStore, a case-insensitive registry-style store of integer, string and binary
 * values kept in one text file in the Windows registry export format. Each test builds stores on
 * the fixture's path_ and checks them through reads, through the file's text, or through a fresh
 * store that must get everything from disk. Transactions collect edits in memory until Commit,
 * which writes them in one go on top of whatever the file holds by then. Concurrency cases fork
 * child processes, hold the ".lock" file with flock, or use the static lock time-out, write-step
 * hook and file-read hook to reach a chosen moment of a write. Messages the store reports are
 * collected in the fixture's reports_.
 */
#include "platform/settings_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "tests/platform/settings_store_fixture.h"

namespace nb {
namespace {

namespace fs = std::filesystem;
using test::kKey;
using test::ReadFile;
using test::SettingsStoreTest;
using test::WriteFile;

// The file path comes from XDG_CONFIG_HOME when it is set, and from HOME plus ".config" otherwise;
// the environment is restored at the end because it is shared by the whole process.
TEST(SettingsStorePath, FollowsXdgConfigHomeElseHomeConfig) {
  const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
  // A copy is kept because the pointer getenv returned may not stay valid once setenv changes the
  // variable.
  std::string saved = oldXdg ? oldXdg : "";
  ::setenv("XDG_CONFIG_HOME", "/tmp/numbra-xdg", 1);
  EXPECT_EQ(SettingsStore().FilePath(), "/tmp/numbra-xdg/Kelvora/registry.reg");
  ::unsetenv("XDG_CONFIG_HOME");
  // When HOME is unset, the expectation uses "." as the base.
  std::string home = std::getenv("HOME") ? std::getenv("HOME") : ".";
  EXPECT_EQ(SettingsStore().FilePath(), home + "/.config/Kelvora/registry.reg");
  // If the variable was unset at the start, the unsetenv above already left it that way, so only a
  // set value needs restoring.
  if (oldXdg) {
    ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  }
}

// Every read on a path that does not exist answers "absent", and none of them creates the
// directory or the file.
TEST_F(SettingsStoreTest, ReadsOfAMissingStoreCreateNothing) {
  SettingsStore s(path_);
  EXPECT_FALSE(s.KeyExists(kKey));
  EXPECT_FALSE(s.ReadInteger(kKey, "Velocity").has_value());
  EXPECT_FALSE(s.ReadString(kKey, "LastSkinDLL").has_value());
  EXPECT_FALSE(s.ReadBinary(kKey, "Memory").has_value());
  EXPECT_TRUE(s.SubKeyNames(kKey).empty());
  EXPECT_FALSE(s.DeleteKey(kKey));
  EXPECT_FALSE(fs::exists(dir_.Path() + "/Kelvora"));
}

TEST_F(SettingsStoreTest, RoundTripOfAllThreeTypes) {
  const std::vector<std::string> strings = {
      "",
      "plain",
      "with \"quotes\"",
      "back\\slash\\\\",
      "Umlaute: äöüÄÖÜß €",
      "C:\\Programme\\Numbra\\NbSkinNacht.dll",
      "two\nlines\r\n",
      "trailing backslash\\",
  };
  // The three blobs cover an empty value, a single byte and 2000 bytes, which is long enough to
  // wrap over many hex lines.
  std::vector<std::vector<uint8_t>> blobs = {{}, {0xAB}, std::vector<uint8_t>(2000)};
  // The pattern is taken modulo 256 by the cast, for example i = 40 gives 283, stored as 27, so no
  // two neighbouring bytes are equal.
  for (size_t i = 0; i < blobs[2].size(); ++i) blobs[2][i] = static_cast<uint8_t>(i * 7 + 3);
  // INT_MIN and INT_MAX check that the full signed 32-bit range survives being written as a dword
  // and read back.
  const std::vector<int32_t> ints = {0, 1, -1, 42, INT_MIN, INT_MAX};
  {
    // This store is destroyed at the end of the block, so nothing it holds in memory can reach the
    // reads below.
    SettingsStore s(path_);
    for (size_t i = 0; i < strings.size(); ++i)
      s.WriteString(kKey, "S" + std::to_string(i), strings[i]);
    for (size_t i = 0; i < blobs.size(); ++i)
      s.WriteBinary(kKey, "B" + std::to_string(i), blobs[i]);
    for (size_t i = 0; i < ints.size(); ++i) s.WriteInteger(kKey, "I" + std::to_string(i), ints[i]);
  }
  SettingsStore s(path_);  // a fresh store: everything comes from the file
  for (size_t i = 0; i < strings.size(); ++i)
    EXPECT_EQ(s.ReadString(kKey, "S" + std::to_string(i)), strings[i]) << i;
  for (size_t i = 0; i < blobs.size(); ++i)
    EXPECT_EQ(s.ReadBinary(kKey, "B" + std::to_string(i)), blobs[i]) << i;
  for (size_t i = 0; i < ints.size(); ++i)
    EXPECT_EQ(s.ReadInteger(kKey, "I" + std::to_string(i)), ints[i]) << i;
  // ValueType reports the type each value was written with, whatever its content, so an empty
  // string and an empty blob stay distinct.
  EXPECT_EQ(s.ValueType(kKey, "S0"), RegValueType::String);
  EXPECT_EQ(s.ValueType(kKey, "B0"), RegValueType::Binary);
  EXPECT_EQ(s.ValueType(kKey, "I0"), RegValueType::Integer);
}

TEST_F(SettingsStoreTest, FileIsARegeditExport) {
  SettingsStore s(path_);
  s.WriteInteger(kKey, "Velocity", 42);
  s.WriteString(kKey, "LastSkinDLL", "a\"b\\c");
  std::vector<uint8_t> memory(60);
  for (size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<uint8_t>(i);
  s.WriteBinary(kKey, "Memory", memory);

  std::string text = ReadFile(path_);
  // rfind with position 0 only matches at the start, so this checks that the header plus one blank
  // line begins the file.
  EXPECT_EQ(text.rfind("Windows Registry Editor Version 5.00\n\n", 0), 0u);
  // The parents are sections of their own, before the key.
  size_t software = text.find("[HKEY_CURRENT_USER\\Software]\n");
  size_t kelvora = text.find("[HKEY_CURRENT_USER\\Software\\Kelvora]\n");
  size_t sudoku = text.find("[HKEY_CURRENT_USER\\Software\\Kelvora\\Sudoku]\n");
  // Only the key itself is asserted. A missing parent gives npos, the largest size_t, which makes
  // the ordering checks below fail.
  size_t key = text.find("[HKEY_CURRENT_USER\\Software\\Kelvora\\Sudoku\\2.0]\n");
  ASSERT_NE(key, std::string::npos);
  EXPECT_LT(software, kelvora);
  EXPECT_LT(kelvora, sudoku);
  EXPECT_LT(sudoku, key);
  // 42 is written as eight lowercase hex digits, 0x2a = 42.
  EXPECT_NE(text.find("\"Velocity\"=dword:0000002a\n"), std::string::npos);
  // The raw value a"b\c is stored with each quote and backslash escaped by a backslash.
  EXPECT_NE(text.find("\"LastSkinDLL\"=\"a\\\"b\\\\c\"\n"), std::string::npos);
  EXPECT_NE(text.find("\"Memory\"=hex:00,01,02,"), std::string::npos);
  // Long hex data is wrapped as regedit wraps it: ",\" and a continuation indented by two.
  EXPECT_NE(text.find(",\\\n  "), std::string::npos);
  // 60 bytes take three characters each after "hex:", so they cannot fit on one line; every line,
  // continuations included, must stay within 80 characters.
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

TEST_F(SettingsStoreTest, ReadsAHandWrittenExport) {
  // This export has a byte-order mark, CRLF line ends, a comment line, a default value "@", a hex
  // value continued on the next line, an empty hex value and a subkey section with no values, and
  // all of it must parse without a report.
  WriteFile(path_,
            "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n"
            "; a comment\r\n"
            "[HKEY_CURRENT_USER\\Software\\Kelvora\\Sudoku\\2.0]\r\n"
            "\"Velocity\"=dword:00000019\r\n"
            "\"Neg\"=dword:ffffffff\r\n"
            "@=\"default value\"\r\n"
            "\"Data\"=hex:01,02,\\\r\n"
            "  03,04\r\n"
            "\"Empty\"=hex:\r\n"
            "\r\n"
            "[HKEY_CURRENT_USER\\Software\\Kelvora\\Sudoku\\2.0\\Hall Of Fame]\r\n");
  SettingsStore s(path_);
  // dword:00000019 is 0x19 = 25.
  EXPECT_EQ(s.ReadInteger(kKey, "velocity"), 25);  // names ignore letter case
  // A key path without the leading backslash and in other letter case names the same key, and
  // dword:ffffffff reads back as the signed value -1.
  EXPECT_EQ(s.ReadInteger("software\\KELVORA\\sudoku\\2.0", "Neg"), -1);
  // The "@" entry is the default value, addressed by the empty name.
  EXPECT_EQ(s.ReadString(kKey, ""), "default value");
  EXPECT_EQ(s.ReadBinary(kKey, "Data"), (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(s.ReadBinary(kKey, "Empty"), std::vector<uint8_t>{});
  EXPECT_EQ(s.SubKeyNames(kKey), std::vector<std::string>{"Hall Of Fame"});
  // ValueNames lists names in file order, with the default value as an empty string.
  EXPECT_EQ(s.ValueNames(kKey), (std::vector<std::string>{"Velocity", "Neg", "", "Data", "Empty"}));
  EXPECT_TRUE(reports_.empty());
}

// A later write under another spelling changes the value but keeps the name as it was first
// written.
TEST_F(SettingsStoreTest, NamesKeepTheirFirstSpellingAndIgnoreCase) {
  SettingsStore s(path_);
  s.WriteInteger(kKey, "Velocity", 1);
  // Key paths fold case too, here with a leading backslash and every segment in other letters.
  s.WriteInteger("\\SOFTWARE\\kelvora\\SUDOKU\\2.0", "VELOCITY", 2);
  s.WriteString(kKey, "Größe", "x");
  s.WriteString(kKey, "GRÖSSE", "other");  // a different name: ß is not SS
  s.WriteString(kKey, "GRÖßE", "y");       // the same name: Ö folds to ö
  EXPECT_EQ(s.ReadInteger(kKey, "velocity"), 2);
  // Only three names remain, because "GRÖßE" matched "Größe" while "GRÖSSE" became a value of its
  // own.
  EXPECT_EQ(s.ValueNames(kKey), (std::vector<std::string>{"Velocity", "Größe", "GRÖSSE"}));
  EXPECT_EQ(s.ReadString(kKey, "größe"), "y");
  EXPECT_EQ(s.SubKeyNames("\\Software"), std::vector<std::string>{"Kelvora"});
}

// A value name holds one value; writing it with another type replaces the old one instead of
// adding a second entry.
TEST_F(SettingsStoreTest, WritingAnotherTypeReplacesTheValue) {
  SettingsStore s(path_);
  s.WriteString(kKey, "V", "text");
  s.WriteInteger(kKey, "V", 5);
  EXPECT_EQ(s.ReadInteger(kKey, "V"), 5);
  EXPECT_EQ(s.ValueNames(kKey).size(), 1u);
}

// Describes one row of the type-mismatch table: how the value is stored, how it is read back, and
// the exact error text expected, or nullptr when the read must succeed.
struct TypeCase {
  const char* Label;
  std::function<void(SettingsStore&)> Store;
  std::function<void(const SettingsStore&)> Read;
  const char* Message;  // nullptr: no error
};
// Lets gtest print a case by its label instead of dumping the std::function members.
void PrintTo(const TypeCase& c, std::ostream* os) {
  *os << c.Label;
}

class SettingsStoreTypeTest : public SettingsStoreTest,
                              public ::testing::WithParamInterface<TypeCase> {};

// Every case stores value "X" under kKey and then reads it with one of the three typed reads; a
// mismatch must throw RegistryError with exactly the given message, never return a wrong value.
TEST_P(SettingsStoreTypeTest, ReadOfAnotherTypeIsAReadError) {
  SettingsStore s(path_);
  GetParam().Store(s);
  if (!GetParam().Message) {
    EXPECT_NO_THROW(GetParam().Read(s));
    return;
  }
  // FAIL() is only reached if the read returned normally. A RegistryError skips it and lands in
  // the message check.
  try {
    GetParam().Read(s);
    FAIL() << "no read error";
  } catch (const RegistryError& e) {
    EXPECT_STREQ(e.what(), GetParam().Message);
  }
}

// These factories build the store and read actions for the table; each one uses the same key and
// the value name "X".
const auto kWriteString = [](const char* v) {
  return [v](SettingsStore& s) { s.WriteString(kKey, "X", v); };
};
const auto kWriteBinary = [](size_t n) {
  return [n](SettingsStore& s) { s.WriteBinary(kKey, "X", std::vector<uint8_t>(n, 1)); };
};
const auto kWriteInteger = [](SettingsStore& s) { s.WriteInteger(kKey, "X", 7); };
const auto kReadInteger = [](const SettingsStore& s) { (void)s.ReadInteger(kKey, "X"); };
const auto kReadString = [](const SettingsStore& s) { (void)s.ReadString(kKey, "X"); };
const auto kReadBinary = [](const SettingsStore& s) { (void)s.ReadBinary(kKey, "X"); };

// For integer reads the expected message depends on the size of the stored data: four binary bytes
// and the one-character string give the type error, while five bytes and "abc" give the data
// error. Other mismatches always give the type error.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsStoreTypeTest,
    ::testing::Values(
        TypeCase{"IntegerAsInteger", kWriteInteger, kReadInteger, nullptr},
        TypeCase{"ShortStringAsInteger", kWriteString("a"), kReadInteger,
                 "Ungültiger Datentyp für 'X'"},
        TypeCase{"LongStringAsInteger", kWriteString("abc"), kReadInteger,
                 "Fehler beim Holen der Daten für 'X'"},
        TypeCase{"FourBytesAsInteger", kWriteBinary(4), kReadInteger,
                 "Ungültiger Datentyp für 'X'"},
        TypeCase{"FiveBytesAsInteger", kWriteBinary(5), kReadInteger,
                 "Fehler beim Holen der Daten für 'X'"},
        TypeCase{"IntegerAsString", kWriteInteger, kReadString, "Ungültiger Datentyp für 'X'"},
        TypeCase{"BinaryAsString", kWriteBinary(2), kReadString, "Ungültiger Datentyp für 'X'"},
        TypeCase{"IntegerAsBinary", kWriteInteger, kReadBinary, "Ungültiger Datentyp für 'X'"},
        TypeCase{"StringAsBinary", kWriteString("s"), kReadBinary, "Ungültiger Datentyp für 'X'"}),
    [](const auto& info) { return std::string(info.param.Label); });

// Deleting a key removes its values and every key below it, however deep, while its parent and any
// sibling under the same parent stay.
TEST_F(SettingsStoreTest, DeleteKeyTakesEverythingBelowAndLeavesSiblings) {
  SettingsStore s(path_);
  s.WriteInteger(kKey, "Velocity", 3);
  s.WriteString(std::string(kKey) + "\\Samples", "Sudoku 1", "123");
  s.WriteBinary(std::string(kKey) + "\\Hall Of Fame\\Deep", "x", {1});
  s.WriteInteger("\\Software\\Kelvora\\Maskwright\\1.0", "Keep", 1);

  EXPECT_TRUE(s.DeleteKey(kKey));
  EXPECT_FALSE(s.KeyExists(kKey));
  EXPECT_FALSE(s.KeyExists(std::string(kKey) + "\\Samples"));
  EXPECT_TRUE(s.KeyExists("\\Software\\Kelvora\\Sudoku"));
  EXPECT_EQ(s.ReadInteger("\\Software\\Kelvora\\Maskwright\\1.0", "Keep"), 1);
  // The file is parsed again on its own, so the key must be gone from disk and not only from this
  // store's view.
  EXPECT_EQ(test::TreeOfFile(ReadFile(path_)).Find(kKey), RegTree::kNoKey);
  EXPECT_FALSE(s.DeleteKey(kKey));  // nothing left to delete
}

// DeleteKeyIfEmpty removes a key only when it has neither values nor subkeys, and it returns false
// for a missing key.
TEST_F(SettingsStoreTest, DeleteKeyIfEmptyOnlyDeletesEmptyKeys) {
  SettingsStore s(path_);
  ASSERT_TRUE(s.CreateKey("\\Software\\Kelvora\\Empty"));
  s.WriteInteger("\\Software\\Kelvora\\Full", "V", 1);
  ASSERT_TRUE(s.CreateKey("\\Software\\Kelvora\\Parent\\Child"));
  EXPECT_TRUE(s.DeleteKeyIfEmpty("\\Software\\Kelvora\\Empty"));
  EXPECT_FALSE(s.DeleteKeyIfEmpty("\\Software\\Kelvora\\Full"));
  EXPECT_FALSE(s.DeleteKeyIfEmpty("\\Software\\Kelvora\\Parent"));
  EXPECT_FALSE(s.DeleteKeyIfEmpty("\\Software\\Kelvora\\Missing"));
  // Only "Empty" went; "Full" keeps a value and "Parent" keeps its child.
  EXPECT_EQ(s.SubKeyNames("\\Software\\Kelvora"), (std::vector<std::string>{"Full", "Parent"}));
}

TEST_F(SettingsStoreTest, AnUnparsableFileIsKeptByteForByteAndTheStoreTurnsReadOnly) {
  const std::string broken =
      "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software]\n"
      "\"Velocity\"=dword:zz\n";
  WriteFile(path_, broken);
  SettingsStore s(path_);
  // An unparsable file gives a missing value instead of an exception for reads.
  EXPECT_FALSE(s.ReadInteger("\\Software", "Velocity").has_value());
  EXPECT_TRUE(s.ReadOnly());
  try {
    s.WriteInteger(kKey, "Velocity", 1);
    FAIL() << "write reported as success";
  } catch (const RegistryError& e) {
    // A refused integer write throws with the same text as any failed set of that value.
    EXPECT_STREQ(e.what(), "Fehler beim Setzen der Daten für 'Velocity'");
  }
  EXPECT_THROW(s.WriteString(kKey, "LastSkinDLL", "x"), RegistryError);
  // CreateKey and DeleteKey report the refusal by returning false rather than throwing.
  EXPECT_FALSE(s.CreateKey(kKey));
  EXPECT_FALSE(s.DeleteKey("\\Software"));
  EXPECT_EQ(ReadFile(path_), broken);
  ASSERT_EQ(reports_.size(), 1u);  // reported once
  EXPECT_NE(reports_[0].find("Einstellungsdatei"), std::string::npos);
  EXPECT_NE(reports_[0].find("Zeile 4"), std::string::npos);
  EXPECT_NE(reports_[0].find(path_), std::string::npos);
}

// The parse failure is found even when the first call is a write, with no read before it, and the
// file is still left as it was.
TEST_F(SettingsStoreTest, AFirstWriteOnAnUnparsableFileFailsToo) {
  const std::string broken = "not a registry file\n";
  WriteFile(path_, broken);
  SettingsStore s(path_);
  EXPECT_THROW(s.WriteInteger(kKey, "Velocity", 1), RegistryError);
  EXPECT_TRUE(s.ReadOnly());
  EXPECT_EQ(ReadFile(path_), broken);
  EXPECT_EQ(reports_.size(), 1u);
}

// A file of zero bytes is a valid empty store, not a parse error, so it can be written without any
// report.
TEST_F(SettingsStoreTest, AnEmptyFileIsAnEmptyStore) {
  WriteFile(path_, "");
  SettingsStore s(path_);
  EXPECT_FALSE(s.KeyExists(kKey));
  s.WriteInteger(kKey, "Velocity", 4);
  EXPECT_EQ(s.ReadInteger(kKey, "Velocity"), 4);
  EXPECT_TRUE(reports_.empty());
}

// Writes Count values named Prefix0.. in a child process; returns its pid.
pid_t WriteInChild(const std::string& path, const std::string& prefix, int count) {
  // The child exits through _exit, so it runs no atexit handlers and does not flush stdio buffers
  // it inherited from the test process. Any exception turns into exit status 1.
  pid_t pid = ::fork();
  if (pid == 0) {
    int rc = 0;
    try {
      SettingsStore s(path);
      for (int i = 0; i < count; ++i) s.WriteInteger(kKey, prefix + std::to_string(i), i);
    } catch (...) {
      rc = 1;
    }
    ::_exit(rc);
  }
  return pid;
}

// Two processes write 150 distinct values each at the same time. All 300 must be in the file
// afterwards, so no write may rest on a state that the other process has already replaced.
TEST_F(SettingsStoreTest, TwoProcessesWritingAtOnceLoseNothing) {
  constexpr int kCount = 150;
  pid_t a = WriteInChild(path_, "A", kCount);
  pid_t b = WriteInChild(path_, "B", kCount);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  // Each child must end normally with status 0, which means none of its 150 writes threw.
  for (pid_t pid : {a, b}) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  SettingsStore s(path_);
  EXPECT_EQ(s.ValueNames(kKey).size(), 2u * kCount);
  for (int i = 0; i < kCount; ++i) {
    EXPECT_EQ(s.ReadInteger(kKey, "A" + std::to_string(i)), i);
    EXPECT_EQ(s.ReadInteger(kKey, "B" + std::to_string(i)), i);
  }
}

// Another program writes value after value for longer than the time-out, taking the lock
// again each time: a waiting write goes in once it is through instead of giving up, as the
// file keeps changing and so the lock is not stuck.
TEST_F(SettingsStoreTest, AWriteWaitsWhileAnotherProgramKeepsWriting) {
  using namespace std::chrono;
  // The time-out is shorter than the 2500 ms the child keeps writing, so a waiting write that gave
  // up after it would fail here.
  SettingsStore::SetLockTimeout(milliseconds(1000));
  // The pipe lets the child tell the parent that the file exists and its writes have begun.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ready[0]);
    int rc = 0;
    // Each write holds the lock a while, as a slow disk does, so the lock is rarely free.
    SettingsStore::SetWriteStepHook([](SettingsStore::WriteStep step) {
      if (step == SettingsStore::WriteStep::BlockWritten ||
          step == SettingsStore::WriteStep::FileWritten)
        std::this_thread::sleep_for(milliseconds(20));
    });
    try {
      SettingsStore s(path_);
      s.WriteInteger(kKey, "C0", 0);
      (void)!::write(ready[1], "x", 1);
      const auto end = steady_clock::now() + milliseconds(2500);
      for (int i = 1; steady_clock::now() < end; ++i)
        s.WriteInteger(kKey, "C" + std::to_string(i), i);
    } catch (...) {
      rc = 1;
    }
    ::_exit(rc);
  }
  ASSERT_GT(pid, 0);
  ::close(ready[1]);
  char c = 0;
  // The parent blocks here until the child has finished its first write.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);

  SettingsStore s(path_);
  // This write competes with the child's loop and must succeed even though it can wait longer than
  // the time-out.
  EXPECT_NO_THROW(s.WriteInteger(kKey, "Mine", 1));
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The parent's value must survive all the child's later writes, which each start from the
  // current file.
  EXPECT_EQ(SettingsStore(path_).ReadInteger(kKey, "Mine"), 1);
  EXPECT_TRUE(reports_.empty());
}

// Counts the entries next to the store file whose name contains ".tmp.", the mark of a temporary
// file from a write.
size_t TemporaryFiles(const std::string& path) {
  size_t n = 0;
  for (const auto& e : fs::directory_iterator(fs::path(path).parent_path()))
    if (e.path().filename().string().find(".tmp.") != std::string::npos) ++n;
  return n;
}

// A writer killed right after each step of a write, an appended block and a new file alike,
// leaves every value old or new and a file the store reads; the next write cuts off what the
// killed one left and clears its temporary file.
TEST_F(SettingsStoreTest, AWriteStoppedAfterAnyStepLeavesEachValueOldOrNew) {
  using Step = SettingsStore::WriteStep;
  // Each case kills the writer right after one write step and states what the file must then hold.
  struct Case {
    const char* What;
    Step StopAfter;
    bool Fold;        // a change large enough to be folded into a new file
    bool TornBefore;  // a killed writer left half a block before
    bool New;         // the value the file holds afterwards is the new one
  };
  const Case cases[] = {
      {"a dead writer's half block cut off", Step::TailCut, false, true, false},
      {"the block written, not synced", Step::BlockWritten, false, false, true},
      {"the block synced", Step::BlockSynced, false, false, true},
      {"the new file synced beside the old", Step::FileWritten, true, false, false},
      {"the new file in place", Step::FileReplaced, true, false, true},
  };
  // The step is static so the captureless hook can read it; it is set before fork, so the child
  // sees the value for its case.
  static Step stopAfter;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // The directory is removed so that each case starts from a new file holding Velocity 7 and
    // "old".
    fs::remove_all(fs::path(path_).parent_path());
    {
      SettingsStore s(path_);
      s.WriteInteger(kKey, "Velocity", 7);
      s.WriteString(kKey, "LastSkinDLL", "old");
    }
    // The appended text imitates a writer that died part-way through a block, which the next
    // writer has to cut off.
    if (c.TornBefore) {
      // What a writer killed in the middle of its block leaves: the mark and part of a line.
      std::ofstream(path_, std::ios::binary | std::ios::app)
          << ";change 120 0badf00d\n[HKEY_CURRENT_USER\\Software\\Kel";
    }
    // 40000 characters are enough to make the commit write a whole new file; "new" stays small
    // enough to go in an appended block.
    const std::string newSkin = c.Fold ? std::string(40000, 'n') : "new";
    stopAfter = c.StopAfter;
    const pid_t pid = ::fork();
    if (pid == 0) {
      SettingsStore::SetWriteStepHook([](Step step) {
        if (step == stopAfter) ::_exit(3);
      });
      try {
        SettingsStore child(path_);
        // Both values change in one transaction, so after the kill they must both be old or both
        // be new, never one of each.
        SettingsStore::Transaction t(child);
        t.WriteInteger(kKey, "Velocity", 8);
        t.WriteString(kKey, "LastSkinDLL", newSkin);
        t.Commit();
      } catch (...) {
      }
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    // Status 3 shows the hook fired at the chosen step; 0 would mean the commit ran past it or
    // threw first.
    ASSERT_EQ(WEXITSTATUS(status), 3) << "the write did not reach the step";

    SettingsStore after(path_);
    EXPECT_EQ(after.ReadInteger(kKey, "Velocity"), c.New ? 8 : 7);
    EXPECT_EQ(after.ReadString(kKey, "LastSkinDLL"), c.New ? newSkin : "old");
    // A torn tail or a leftover temporary file must not make the store read-only.
    EXPECT_FALSE(after.ReadOnly());
    // Only a kill after FileWritten leaves the synced new file beside the old one, not yet moved
    // into place.
    EXPECT_EQ(TemporaryFiles(path_), c.StopAfter == Step::FileWritten ? 1u : 0u);

    // This next write cuts off any torn tail and removes the leftover temporary file.
    after.WriteInteger(kKey, "Velocity", 9);
    EXPECT_EQ(TemporaryFiles(path_), 0u);
    SettingsStore fresh(path_);
    EXPECT_EQ(fresh.ReadInteger(kKey, "Velocity"), 9);
    EXPECT_EQ(fresh.ReadString(kKey, "LastSkinDLL"), c.New ? newSkin : "old");
    EXPECT_TRUE(reports_.empty());
  }
}

// Every call goes back to the file, so a change made through one store is seen at once by another
// store on the same path.
TEST_F(SettingsStoreTest, NoCacheAcrossCalls) {
  SettingsStore a(path_), b(path_);
  a.WriteInteger(kKey, "V", 1);
  EXPECT_EQ(b.ReadInteger(kKey, "V"), 1);
  b.WriteInteger(kKey, "V", 2);
  EXPECT_EQ(a.ReadInteger(kKey, "V"), 2);
  EXPECT_TRUE(b.DeleteKey(kKey));
  EXPECT_FALSE(a.KeyExists(kKey));
}

TEST_F(SettingsStoreTest, AFileEditedInPlaceByAnotherProgramIsReadAgain) {
  SettingsStore s(path_);
  s.WriteInteger(kKey, "V", 1);
  EXPECT_EQ(s.ReadInteger(kKey, "V"), 1);
  // Same inode, other size: an editor that writes over the file.
  std::string text = ReadFile(path_);
  // "dword:00000001" is 14 characters. It becomes a longer text that also adds the value W, and
  // the stream opened with ios::in does not truncate, so the file is overwritten in place and
  // grows.
  text.replace(text.find("dword:00000001"), 14, "dword:00000002\n\"W\"=\"x\"");
  { std::ofstream(path_, std::ios::binary | std::ios::in) << text; }
  // The store notices the in-place change and reads the file again, even though the inode is the
  // same.
  EXPECT_EQ(s.ReadInteger(kKey, "V"), 2);
  EXPECT_EQ(s.ReadString(kKey, "W"), "x");
  // The next write starts from what the other program left.
  s.WriteInteger(kKey, "U", 3);
  // The write of U started from the edited file, so W is still there.
  EXPECT_EQ(SettingsStore(path_).ReadString(kKey, "W"), "x");
}

// A transaction sees its own edits at once, but the file is written only on Commit, and only once.
TEST_F(SettingsStoreTest, ATransactionWritesOnceAndReadsItsOwnEdits) {
  SettingsStore s(path_);
  s.WriteString(std::string(kKey) + "\\Samples", "Sudoku 1", "old");
  s.WriteInteger(kKey, "Keep", 5);
  test::WatchWrites();

  const std::string samples = std::string(kKey) + "\\Samples";
  SettingsStore::Transaction t(s);
  EXPECT_TRUE(t.DeleteKey(samples));
  // Inside the transaction the deleted key is gone, even though the file still holds it.
  EXPECT_FALSE(t.KeyExists(samples));
  for (int i = 1; i <= 1000; ++i)
    t.WriteString(samples, "Sudoku " + std::to_string(i), "p" + std::to_string(i));
  EXPECT_TRUE(t.DeleteValue(samples, "Sudoku 2"));
  EXPECT_FALSE(t.DeleteValue(samples, "Sudoku 2"));
  EXPECT_EQ(t.ReadString(samples, "sudoku 1"), "p1");
  EXPECT_FALSE(t.ReadString(samples, "Sudoku 2").has_value());
  // 1000 values written minus "Sudoku 2", which was deleted, leaves 999.
  EXPECT_EQ(t.ValueNames(samples).size(), 999u);
  EXPECT_EQ(t.ReadInteger(kKey, "Keep"), 5);
  // Nothing reaches the file before the commit.
  EXPECT_EQ(s.ReadString(samples, "Sudoku 1"), "old");
  // gFinishedWrites counts writes to the file that finished; it must still be 0 after all the
  // edits above.
  EXPECT_EQ(test::gFinishedWrites, 0);

  t.Commit();
  EXPECT_EQ(test::gFinishedWrites, 1);
  SettingsStore fresh(path_);
  EXPECT_EQ(fresh.ReadString(samples, "Sudoku 1"), "p1");
  EXPECT_EQ(fresh.ReadString(samples, "Sudoku 1000"), "p1000");
  EXPECT_FALSE(fresh.ValueExists(samples, "Sudoku 2"));
  EXPECT_EQ(fresh.ReadInteger(kKey, "Keep"), 5);
  EXPECT_EQ(s.ValueNames(samples), fresh.ValueNames(samples));
  // A second Commit with no new edits must not write again.
  t.Commit();  // nothing new: no write
  EXPECT_EQ(test::gFinishedWrites, 1);
}

// Storing what the file already holds (the samples list written back unchanged on closing)
// leaves the file untouched; an edit that does change a byte is written as always.
TEST_F(SettingsStoreTest, AnEditThatLeavesTheSameBytesWritesNothing) {
  // Each case edits a file that holds Velocity 3 and Sudoku 1..50, and Writes tells whether the
  // bytes, and so the file, must change.
  const std::string samples = std::string(kKey) + "\\Samples";
  struct Case {
    const char* What;
    std::function<void(SettingsStore&)> Edit;
    bool Writes;
  };
  const Case cases[] = {
      {"the same integer", [](SettingsStore& s) { s.WriteInteger(kKey, "Velocity", 3); }, false},
      {"the same string under another spelling",
       [&](SettingsStore& s) { s.WriteString(samples, "SUDOKU 1", "p1"); }, false},
      {"the list deleted and written back",
       [&](SettingsStore& s) {
         SettingsStore::Transaction t(s);
         t.DeleteKey(samples);
         for (int i = 1; i <= 50; ++i)
           t.WriteString(samples, "Sudoku " + std::to_string(i), "p" + std::to_string(i));
         t.Commit();
       },
       false},
      {"the list written back in another order",
       [&](SettingsStore& s) {
         SettingsStore::Transaction t(s);
         t.DeleteKey(samples);
         for (int i = 50; i >= 1; --i)
           t.WriteString(samples, "Sudoku " + std::to_string(i), "p" + std::to_string(i));
         t.Commit();
       },
       true},
      {"another integer", [](SettingsStore& s) { s.WriteInteger(kKey, "Velocity", 4); }, true},
  };
  for (const Case& c : cases) {
    {
      SettingsStore s(path_);
      // Deleting "\Software" clears what the previous case left, so every case starts from the
      // same content.
      s.DeleteKey("\\Software");
      s.WriteInteger(kKey, "Velocity", 3);
      SettingsStore::Transaction t(s);
      for (int i = 1; i <= 50; ++i)
        t.WriteString(samples, "Sudoku " + std::to_string(i), "p" + std::to_string(i));
      t.Commit();
    }
    const std::string before = ReadFile(path_);
    // IdentityOf is taken so that any replacement of the file can be detected, not just a change
    // in its bytes.
    const auto identity = IdentityOf(path_);
    test::WatchWrites();
    SettingsStore s(path_);
    c.Edit(s);
    // The write-step hook is cleared so the later writes in this loop run without it.
    SettingsStore::SetWriteStepHook(nullptr);
    EXPECT_EQ(test::gFinishedWrites, c.Writes ? 1 : 0) << c.What;
    // The file keeps its identity exactly when no write was needed.
    EXPECT_EQ(IdentityOf(path_) == identity, !c.Writes) << c.What;
    if (!c.Writes) {
      EXPECT_EQ(ReadFile(path_), before) << c.What;
    }
    // What the store reads is what the file holds either way.
    EXPECT_EQ(s.ReadString(samples, "Sudoku 1"), "p1") << c.What;
    // A fresh store and the editing store must agree, so skipping a write must not leave the
    // editing store with a different view.
    EXPECT_EQ(SettingsStore(path_).ReadInteger(kKey, "Velocity"), s.ReadInteger(kKey, "Velocity"))
        << c.What;
  }
}

// The transaction's commit starts from the file as the other store left it, so values and keys
// written in between stay.
TEST_F(SettingsStoreTest, ATransactionKeepsWhatAnotherProgramWroteMeanwhile) {
  SettingsStore mine(path_), other(path_);
  mine.WriteInteger(kKey, "A", 1);
  SettingsStore::Transaction t(mine);
  t.WriteInteger(kKey, "B", 2);
  // The key is missing when this runs, so the call returns false; once the other store creates the
  // key, the commit must not delete it.
  EXPECT_TRUE(t.DeleteKeyIfEmpty("\\Software\\Empty") == false);
  other.WriteInteger(kKey, "C", 3);
  other.CreateKey("\\Software\\Empty");
  t.Commit();
  SettingsStore fresh(path_);
  EXPECT_EQ(fresh.ReadInteger(kKey, "A"), 1);
  EXPECT_EQ(fresh.ReadInteger(kKey, "B"), 2);
  EXPECT_EQ(fresh.ReadInteger(kKey, "C"), 3);
  EXPECT_TRUE(fresh.KeyExists("\\Software\\Empty"));
}

// A list read value by value in a transaction is read from one state of the file (the file is
// looked at once, not at every value): another program's change shows after the commit.
TEST_F(SettingsStoreTest, ATransactionReadsTheFileAsItWasAtItsFirstRead) {
  // Until Commit, the transaction answers reads from the file as it was when it first read it.
  SettingsStore mine(path_), other(path_);
  mine.WriteInteger(kKey, "A", 1);
  SettingsStore::Transaction t(mine);
  EXPECT_EQ(t.ReadInteger(kKey, "A"), 1);
  other.WriteInteger(kKey, "A", 2);
  other.WriteInteger(kKey, "B", 3);
  EXPECT_EQ(t.ReadInteger(kKey, "A"), 1);
  EXPECT_FALSE(t.ValueExists(kKey, "B"));
  EXPECT_EQ(t.ValueNames(kKey), std::vector<std::string>{"A"});
  t.Commit();
  // After Commit the transaction reads the current file again, which now includes the other
  // store's values.
  EXPECT_EQ(t.ReadInteger(kKey, "A"), 2);
  EXPECT_EQ(t.ReadInteger(kKey, "B"), 3);
}

// Whatever happened to the file between a transaction's start and its commit, the file ends as
// if the transaction's edits had been made one by one after it, and the transaction then reads
// what the store holds, also for a second batch.
TEST_F(SettingsStoreTest, ACommitEndsAsTheSameEditsMadeOneByOneAfterWhatCameBetween) {
  // For each case the store's file gets the edits through a transaction, and a reference file gets
  // the same edits applied one by one after the same change in between; the two must end as equal
  // trees.
  const std::string samples = std::string(kKey) + "\\Samples";
  const std::string refPath = dir_.Path() + "/reference/registry.reg";
  struct Case {
    const char* What;
    // Run on the transaction's store and on another store of the same file.
    std::function<void(SettingsStore& same, SettingsStore& other)> Between;
  };
  const Case cases[] = {
      {"nothing", [](SettingsStore&, SettingsStore&) {}},
      {"a read", [](SettingsStore& same, SettingsStore&) { (void)same.ReadInteger(kKey, "A"); }},
      {"a write of the same store",
       [](SettingsStore& same, SettingsStore&) { same.WriteInteger(kKey, "Between", 7); }},
      {"the same store deleting the list",
       [&](SettingsStore& same, SettingsStore&) { same.DeleteKey(samples); }},
      {"a write of another store",
       [](SettingsStore&, SettingsStore& other) { other.WriteInteger(kKey, "Between", 7); }},
      {"the same value written by the same store",
       [&](SettingsStore& same, SettingsStore&) { same.WriteString(samples, "Sudoku 1", "old"); }},
  };
  // setUp gives both files the same start: A = 1, and Sudoku 1 and Sudoku 3 in the list.
  const auto setUp = [&](SettingsStore& s) {
    s.DeleteKey("\\Software");
    s.WriteInteger(kKey, "A", 1);
    s.WriteString(samples, "Sudoku 1", "old");
    s.WriteString(samples, "Sudoku 3", "old 3");
  };
  // edit is generic, so the same steps run on a Transaction and on a plain store.
  const auto edit = [&](auto& target) {
    for (int i = 1; i <= 20; ++i)
      target.WriteString(samples, "Sudoku " + std::to_string(i), "p" + std::to_string(i));
    target.DeleteValue(samples, "Sudoku 3");
    target.WriteInteger(kKey, "A", 9);
  };
  for (const Case& c : cases) {
    SettingsStore mine(path_), other(path_), reference(refPath), referenceOther(refPath);
    setUp(mine);
    setUp(reference);
    {
      SettingsStore::Transaction t(mine);
      // The edits are made before the change in between, but the commit must behave as if they
      // came after it.
      edit(t);
      c.Between(mine, other);
      t.Commit();
      c.Between(reference, referenceOther);
      edit(reference);
      // The files are compared as parsed trees, so the order of lines and sections may differ
      // between them.
      EXPECT_TRUE(test::TreeOfFile(ReadFile(path_)) == test::TreeOfFile(ReadFile(refPath)))
          << c.What;

      SettingsStore fresh(path_);
      EXPECT_EQ(t.ReadString(samples, "Sudoku 1"), "p1") << c.What;
      EXPECT_FALSE(t.ValueExists(samples, "Sudoku 3")) << c.What;
      // After the commit, the transaction sees the value written in between exactly as a fresh
      // store does.
      EXPECT_EQ(t.ReadInteger(kKey, "Between"), fresh.ReadInteger(kKey, "Between")) << c.What;
      EXPECT_EQ(t.ValueNames(samples), fresh.ValueNames(samples)) << c.What;

      // A second batch on the same transaction commits on top of the first one.
      t.WriteInteger(kKey, "After", 2);
      t.Commit();
      reference.WriteInteger(kKey, "After", 2);
    }
    EXPECT_TRUE(test::TreeOfFile(ReadFile(path_)) == test::TreeOfFile(ReadFile(refPath))) << c.What;
    EXPECT_EQ(mine.ReadInteger(kKey, "A"), 9) << c.What;
  }
}

// A transaction destroyed without Commit leaves the file and the store's reads as they were.
TEST_F(SettingsStoreTest, AnAbandonedTransactionChangesNothing) {
  SettingsStore s(path_);
  s.WriteInteger(kKey, "A", 1);
  const std::string before = ReadFile(path_);
  {
    SettingsStore::Transaction t(s);
    t.WriteInteger(kKey, "A", 2);
    t.DeleteKey("\\Software");
  }
  EXPECT_EQ(ReadFile(path_), before);
  EXPECT_EQ(s.ReadInteger(kKey, "A"), 1);
}

// Opening an existing key to write into it (the hall of fame at every rated game) waits for no
// lock, while a missing key still needs one; and a key another program deleted is created again.
TEST_F(SettingsStoreTest, CreatingAKeyThatExistsTakesNoLock) {
  // The store and this test hold the ".lock" file through different open file descriptions, and
  // flock locks belong to the description, so the test's exclusive lock also blocks the store in
  // this process.
  const std::string hall = std::string(kKey) + "\\Hall Of Fame";
  SettingsStore s(path_), other(path_);
  ASSERT_TRUE(s.CreateKey(hall));
  SettingsStore::SetLockTimeout(std::chrono::milliseconds(100));
  int fd = ::open((path_ + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  // Opening a key that already exists succeeds while the lock is held by someone else.
  EXPECT_TRUE(s.CreateKey(hall));
  EXPECT_TRUE(s.CreateKey("\\software\\KELVORA"));  // a parent, in other letters
  // A missing key has to be written, which needs the lock; after the 100 ms time-out CreateKey
  // returns false instead of throwing.
  EXPECT_FALSE(s.CreateKey(hall + "\\New"));        // needs the lock, which another program holds
  ::close(fd);

  EXPECT_TRUE(other.DeleteKey(hall));
  // The key another store deleted is missing now, so CreateKey writes it again rather than
  // trusting the earlier state.
  EXPECT_TRUE(s.CreateKey(hall));
  EXPECT_TRUE(SettingsStore(path_).KeyExists(hall));
  EXPECT_TRUE(reports_.empty());
}

int gFileReads = 0;
// The byte count passed to the hook is ignored; only the number of reads matters.
void CountFileRead(size_t) {
  ++gFileReads;
}

// Waits until the file system's clock has moved past the file's last change, so that an edit in
// place gets other times even where they are coarse.
void WaitForTheNextTimestamp(const std::string& path) {
  // The probe file is rewritten until its change time passes the store file's, which shows the
  // clock has moved on.
  const int64_t changed = IdentityOf(path)->ChangedNs;
  const std::string probe = path + ".probe";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (true) {
    WriteFile(probe, "x");
    if (IdentityOf(probe)->ChangedNs > changed) break;
    ASSERT_LT(std::chrono::steady_clock::now(), deadline)
        << "the file system's clock did not move on within 2 seconds";
    std::this_thread::yield();
  }
  fs::remove(probe);
}

// The game's writes one after another (the hall-of-fame key opened, then its value written)
// read nothing of the file; it is read again only once another program has changed it, by a
// replacement of the same size or by an edit in place, and that program's value stays.
TEST_F(SettingsStoreTest, WritesReadTheFileOnlyAfterAnotherProgramChangedIt) {
  // The first write happens before the read hook is set, so the file and the key already exist
  // when counting starts.
  const std::string hall = std::string(kKey) + "\\Hall Of Fame";
  SettingsStore s(path_), other(path_);
  s.WriteBinary(hall, "1", {1});
  SettingsStore::SetFileReadHook(CountFileRead);
  gFileReads = 0;
  // 49 rounds of CreateKey and WriteBinary, 98 calls in all, must not read the file, since only
  // this store has changed it.
  for (int i = 2; i <= 50; ++i) {
    ASSERT_TRUE(s.CreateKey(hall));
    s.WriteBinary(hall, std::to_string(i), {static_cast<uint8_t>(i)});
  }
  EXPECT_EQ(gFileReads, 0);

  // Replacing {1} with {9} keeps the file the same size, so size alone cannot show the change.
  other.WriteBinary(hall, "1", {9});
  gFileReads = 0;
  s.WriteBinary(hall, "51", {51});
  // Exactly one read is needed to take in the other program's change before writing.
  EXPECT_EQ(gFileReads, 1);
  EXPECT_EQ(SettingsStore(path_).ReadBinary(hall, "1"), std::vector<uint8_t>{9});

  WaitForTheNextTimestamp(path_);
  std::string text = ReadFile(path_);
  // "\"1\"=hex:09" and its replacement are both 10 characters, so the edit keeps the size and
  // inode, and only the timestamps moved by WaitForTheNextTimestamp reveal it.
  text.replace(text.find("\"1\"=hex:09"), 10, "\"1\"=hex:07");
  { std::ofstream(path_, std::ios::binary | std::ios::in) << text; }
  gFileReads = 0;
  s.WriteBinary(hall, "52", {52});
  EXPECT_EQ(gFileReads, 1);
  EXPECT_EQ(SettingsStore(path_).ReadBinary(hall, "1"), std::vector<uint8_t>{7});
  // The store's own earlier values survive the reread as well.
  EXPECT_EQ(SettingsStore(path_).ReadBinary(hall, "50"), std::vector<uint8_t>{50});
  EXPECT_TRUE(reports_.empty());
}

// A commit that cannot get the lock throws a single error and leaves the file, the store and the
// transaction without any of its edits.
TEST_F(SettingsStoreTest, AFailedCommitLeavesTheFileAndReportsOnce) {
  SettingsStore s(path_);
  s.WriteInteger(kKey, "A", 1);
  const std::string before = ReadFile(path_);
  SettingsStore::SetLockTimeout(std::chrono::milliseconds(100));
  // Another program holds the lock throughout.
  int fd = ::open((path_ + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);

  SettingsStore::Transaction t(s);
  // The error must name the first value of the batch, N0, not each of the 100 values.
  for (int i = 0; i < 100; ++i) t.WriteInteger(kKey, "N" + std::to_string(i), i);
  int errors = 0;
  try {
    t.Commit();
  } catch (const RegistryError& e) {
    ++errors;
    // The error is thrown to the caller and not announced by the store, so reports_ stays empty.
    EXPECT_FALSE(e.Announced());
    EXPECT_NE(std::string(e.what()).find("Fehler beim Setzen der Daten für 'N0'"),
              std::string::npos);
    EXPECT_NE(std::string(e.what()).find("gesperrt"), std::string::npos) << e.what();
  }
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(ReadFile(path_), before);
  // Neither the store nor the failed transaction may show the values that never reached the file.
  EXPECT_FALSE(s.ValueExists(kKey, "N0"));
  EXPECT_FALSE(t.ValueExists(kKey, "N0"));
  EXPECT_FALSE(s.ReadOnly());
  EXPECT_TRUE(reports_.empty());

  ::close(fd);
  // Once the lock is free, an ordinary write succeeds, because a lock failure does not make the
  // store read-only.
  s.WriteInteger(kKey, "A", 2);  // the next write tries again
  EXPECT_EQ(SettingsStore(path_).ReadInteger(kKey, "A"), 2);
}

}  // namespace
}  // namespace nb
