// The change blocks a write appends: what a plain reader of the format makes of the file, writers
// killed at random moments, writers at once, blocks cut short, what a store reads of another
// program's change, a file with a second name, and how far the file grows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/settings_store.h"
#include "tests/platform/settings_store_fixture.h"
#include "tests/support/shell_command.h"

namespace nb {
namespace {

namespace fs = std::filesystem;
using test::kKey;
using test::ReadFile;
using test::RunCommand;
using test::SettingsStoreTest;
using test::ShellQuote;
using test::Utf16File;
using test::WriteFile;

const std::string kHall = std::string(kKey) + "\\Hall Of Fame";

// ---- The plain reader -------------------------------------------------------------------------

// What the plain reader in Python makes of the file.
std::string PlainReading(const std::string& path) {
  const auto out = RunCommand(std::string(NUMBRA_PYTHON3) + " " +
                              ShellQuote(NUMBRA_REGEDIT_READER) + " " + ShellQuote(path));
  EXPECT_TRUE(out) << "the reader failed on " << path;
  return out.value_or("");
}

// UTF-8 text as the registry holds a string: UTF-16LE with its terminating zero.
std::vector<uint8_t> StringData(const std::string& s) {
  std::vector<uint8_t> out;
  const auto unit = [&out](uint32_t u) {
    out.push_back(static_cast<uint8_t>(u & 0xFF));
    out.push_back(static_cast<uint8_t>(u >> 8));
  };
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<uint8_t>(s[i]);
    const size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    uint32_t c = len == 1 ? b : b & (0xFF >> (len + 1));
    for (size_t k = 1; k < len; ++k) c = (c << 6) | (static_cast<uint8_t>(s[i + k]) & 0x3F);
    i += len;
    if (c < 0x10000) {
      unit(c);
    } else {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  unit(0);
  return out;
}

std::string Hex(const std::vector<uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (uint8_t b : bytes) out += {kDigits[b >> 4], kDigits[b & 15]};
  return out;
}

// Everything a fresh store reads from the file, in the reader's lines.
std::string StoreReading(const std::string& path) {
  SettingsStore s(path);
  SettingsStore::Transaction t(s);
  std::vector<std::string> lines;
  std::vector<std::string> keys{""};
  while (!keys.empty()) {
    const std::string key = keys.back();
    keys.pop_back();
    if (!key.empty()) lines.push_back("KEY " + key);
    for (const std::string& name : t.ValueNames(key)) {
      const RegValue v = *t.ReadValue(key, name);
      uint32_t kind = 0;
      std::vector<uint8_t> data;
      switch (v.Type) {
        case RegValueType::Integer:
          kind = 4;
          for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v.Int) >> (8 * i)));
          break;
        case RegValueType::String:
          kind = 1;
          data = StringData(v.Str);
          break;
        case RegValueType::Binary:
          kind = 3;
          data = v.Bin;
          break;
        case RegValueType::Other:
          kind = v.Kind;
          data = v.Bin;
          break;
      }
      lines.push_back("VAL " + key + "\t" + name + "\t" + std::to_string(kind) + "\t" + Hex(data));
    }
    for (const std::string& sub : t.SubKeyNames(key))
      keys.push_back(key.empty() ? sub : key + "\\" + sub);
  }
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// Writes, deletions and transactions drawn from random, some of them large enough to make the
// store write its file whole; the plain reader gets every value the store holds after each
// round, in each of the file's forms.
TEST_F(SettingsStoreTest, APlainReaderOfTheFormatGetsEveryValueTheStoreHolds) {
  const std::vector<std::string> keys = {kKey, kHall, std::string(kKey) + "\\Samples",
                                         "\\Software\\Kelvora\\Maskwright\\1.0", "\\Other Key"};
  const std::vector<std::string> names = {"Velocity", "Name \"quoted\"", "back\\slash", "Größe",
                                          "",         "Sudoku 12",       "81",          "V"};
  const std::vector<std::string> texts = {
      "",       "plain",           "with \"quotes\" and \\",
      "Jörg €", "NbSkinNacht.dll", "J\xC3\xB6rg \xF0\x9F\x98\x80"};
  struct Start {
    const char* Form;
    std::string File;
  };
  const Start starts[] = {
      {"the store's own", ""},
      {"regedit's UTF-16",
       Utf16File({u"Windows Registry Editor Version 5.00", u"",
                  u"[HKEY_CURRENT_USER\\Software\\Kelvora]", u"\"Alt\"=hex(2):41,00,00,00", u""})},
      {"REGEDIT4",
       "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Kelvora]\r\n"
       "\"Alt\"=\"J\xF6rg\"\r\n\r\n"},
  };
  for (const Start& start : starts) {
    SCOPED_TRACE(start.Form);
    fs::remove_all(fs::path(path_).parent_path());
    if (!start.File.empty()) WriteFile(path_, start.File);
    std::mt19937 random(35);
    const auto pick = [&random](const auto& v) -> const auto& {
      return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(random)];
    };
    const auto chance = [&random](int percent) {
      return std::uniform_int_distribution<int>(0, 99)(random) < percent;
    };
    SettingsStore s(path_);
    for (int round = 0; round < 5; ++round) {
      for (int op = 0; op < 30; ++op) {
        const std::string& key = pick(keys);
        const std::string& name = pick(names);
        const int what = std::uniform_int_distribution<int>(0, 9)(random);
        if (what < 3) {
          s.WriteInteger(key, name, static_cast<int32_t>(random()));
        } else if (what < 5) {
          s.WriteString(key, name, pick(texts));
        } else if (what < 6) {
          s.WriteBinary(key, name, std::vector<uint8_t>(random() % 300, static_cast<uint8_t>(op)));
        } else if (what < 7) {
          s.DeleteValue(key, name);
        } else if (what < 8 && chance(30)) {
          s.DeleteKey(key);
        } else {
          SettingsStore::Transaction t(s);
          for (int k = 0; k < 12; ++k) {
            const std::string& tk = pick(keys);
            if (chance(20)) {
              t.DeleteValue(tk, pick(names));
            } else if (chance(5)) {
              t.DeleteKey(tk);
            } else {
              t.WriteString(tk, pick(names), pick(texts) + std::to_string(k));
            }
          }
          // Now and then a change too large for a block: the file is written whole.
          if (chance(25)) t.WriteBinary(kHall, "Big", std::vector<uint8_t>(9000, 0x5A));
          t.Commit();
        }
      }
      const std::string stored = StoreReading(path_);
      ASSERT_EQ(PlainReading(path_), stored) << "round " << round;
      EXPECT_FALSE(stored.empty());
    }
    EXPECT_TRUE(reports_.empty());
  }
}

// ---- Kill rounds ------------------------------------------------------------------------------

// Writers killed at random moments while they write: single values, transactions and now and
// then a change large enough to make the store write its file whole. Afterwards the file is
// read by the store and the plain reader alike, no value has gone back, and each transaction is
// there whole or not at all.
TEST_F(SettingsStoreTest, WritersKilledAtRandomMomentsLeaveEachValueOldOrNew) {
  {
    SettingsStore s(path_);
    SettingsStore::Transaction t(s);
    for (int n = 1; n <= 300; ++n)
      t.WriteBinary(kHall, std::to_string(n), std::vector<uint8_t>(240, static_cast<uint8_t>(n)));
    t.Commit();
  }
  std::mt19937 random(3535);
  int32_t seen = 0;
  for (int round = 0; round < 20; ++round) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      SettingsStore s(path_);
      for (int32_t n = seen + 1;; ++n) {
        try {
          s.WriteInteger(kKey, "Counter", n);
          SettingsStore::Transaction t(s);
          t.WriteInteger(kKey, "A", n);
          t.WriteBinary(kHall, std::to_string(n % 300 + 1),
                        std::vector<uint8_t>(240, static_cast<uint8_t>(n)));
          if (n % 5 == 0) t.WriteString(kKey, "Long", std::string(6000 + n % 7 * 1000, 'l'));
          t.WriteInteger(kKey, "B", n);
          t.Commit();
        } catch (...) {
          ::_exit(1);
        }
        if (n == seen + 1) (void)!::write(ready[1], "r", 1);
      }
    }
    ::close(ready[1]);
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);  // the first change is in: the loop is under way
    ::close(ready[0]);
    ::usleep(std::uniform_int_distribution<useconds_t>(0, 20000)(random));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the writer ended by itself";

    SettingsStore after(path_);
    const int32_t counter = after.ReadInteger(kKey, "Counter").value_or(-1);
    const int32_t a = after.ReadInteger(kKey, "A").value_or(-1);
    EXPECT_FALSE(after.ReadOnly()) << "round " << round;
    EXPECT_GT(counter, seen) << "round " << round;
    EXPECT_EQ(a, after.ReadInteger(kKey, "B").value_or(-1)) << "round " << round;
    EXPECT_TRUE(a == counter || a == counter - 1) << "round " << round;
    EXPECT_EQ(after.ReadBinary(kHall, std::to_string(a % 300 + 1)),
              std::vector<uint8_t>(240, static_cast<uint8_t>(a)))
        << "round " << round;
    seen = counter;
  }
  EXPECT_EQ(PlainReading(path_), StoreReading(path_));
  EXPECT_TRUE(reports_.empty());
}

// ---- Writers at once --------------------------------------------------------------------------

// Three programs write at once, values and transactions, some of them large enough to make the
// file be written whole: no value is lost.
TEST_F(SettingsStoreTest, ProgramsWritingAtOnceLoseNoValue) {
  constexpr int kCount = 80;
  std::vector<pid_t> children;
  for (const char* prefix : {"P", "Q", "R"}) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int rc = 0;
      try {
        SettingsStore s(path_);
        for (int i = 0; i < kCount; ++i) {
          s.WriteInteger(kKey, prefix + std::to_string(i), i);
          if (i % 10 == 0) {
            SettingsStore::Transaction t(s);
            t.WriteInteger(kHall, prefix + std::to_string(i), i);
            t.WriteString(kHall, prefix + std::string("Long"), std::string(20000 + i, 'x'));
            t.Commit();
          }
        }
      } catch (...) {
        rc = 1;
      }
      ::_exit(rc);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  SettingsStore s(path_);
  for (const std::string prefix : {"P", "Q", "R"}) {
    for (int i = 0; i < kCount; ++i)
      EXPECT_EQ(s.ReadInteger(kKey, prefix + std::to_string(i)), i) << prefix << i;
    for (int i = 0; i < kCount; i += 10)
      EXPECT_EQ(s.ReadInteger(kHall, prefix + std::to_string(i)), i) << prefix << i;
  }
  EXPECT_EQ(PlainReading(path_), StoreReading(path_));
}

// Two programs take turns: each sees the other's value at its next read, through stores that
// stay open the whole time, as the running game's does.
TEST_F(SettingsStoreTest, EachProgramSeesTheOthersValuesAtItsNextRead) {
  int toChild[2], toParent[2];
  ASSERT_EQ(::pipe(toChild), 0);
  ASSERT_EQ(::pipe(toParent), 0);
  constexpr int kTurns = 40;
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    SettingsStore s(path_);
    int rc = 0;
    for (int i = 0; i < kTurns; ++i) {
      char c;
      if (::read(toChild[0], &c, 1) != 1) ::_exit(2);
      if (s.ReadInteger(kKey, "Ping") != i) rc = 3;
      // Now and then the whole file anew.
      s.WriteString(kKey, "Pong",
                    i % 8 == 7 ? std::string(30000, 'p') + std::to_string(i) : std::to_string(i));
      (void)!::write(toParent[1], "x", 1);
    }
    ::_exit(rc);
  }
  SettingsStore s(path_);
  for (int i = 0; i < kTurns; ++i) {
    s.WriteInteger(kKey, "Ping", i);
    (void)!::write(toChild[1], "x", 1);
    char c;
    ASSERT_EQ(::read(toParent[0], &c, 1), 1);
    const std::string pong = s.ReadString(kKey, "Pong").value_or("");
    EXPECT_EQ(pong.substr(pong.size() - std::to_string(i).size()), std::to_string(i)) << i;
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// ---- Blocks cut short ---------------------------------------------------------------------------

// Ends of a file that a writer killed while appending, or a power cut, leaves: the store reads
// the file without them and is not read-only, and its next write cuts them off.
TEST_F(SettingsStoreTest, ABlockCutShortIsNoPartOfTheFileAndTheNextWriteCutsItOff) {
  struct Case {
    const char* What;
    std::function<std::string(const std::string& block)> Tail;  // after the file's bytes
  };
  const Case cases[] = {
      {"the mark line cut", [](const std::string&) { return std::string(";chan"); }},
      {"the block cut inside a line",
       [](const std::string& b) { return b.substr(0, b.size() / 2); }},
      {"the block cut at the end of a line",
       [](const std::string& b) { return b.substr(0, b.find("\"B\"")); }},
      {"zeros where the block was to be",
       [](const std::string& b) { return std::string(b.size(), '\0'); }},
      {"the block's mark, then zeros",
       [](const std::string& b) { return b.substr(0, b.find('\n') + 1) + std::string(80, '\0'); }},
  };
  // The block a transaction writes: A and B together.
  std::string base, block;
  {
    fs::remove_all(fs::path(path_).parent_path());
    SettingsStore s(path_);
    s.WriteInteger(kKey, "A", 1);
    s.WriteInteger(kKey, "B", 1);
    test::FoldNow(s);
    base = ReadFile(path_);
    SettingsStore::Transaction t(s);
    t.WriteInteger(kKey, "A", 2);
    t.WriteInteger(kKey, "B", 2);
    t.Commit();
    block = ReadFile(path_).substr(base.size());
  }
  ASSERT_EQ(block.rfind(";change ", 0), 0u) << block;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    WriteFile(path_, base + c.Tail(block));
    SettingsStore s(path_);
    EXPECT_EQ(s.ReadInteger(kKey, "A"), 1);
    EXPECT_EQ(s.ReadInteger(kKey, "B"), 1);
    EXPECT_FALSE(s.ReadOnly());
    s.WriteInteger(kKey, "C", 3);
    const std::string now = ReadFile(path_);
    EXPECT_EQ(now.substr(0, base.size()), base);
    EXPECT_EQ(now.substr(base.size(), 8), ";change ");
    SettingsStore fresh(path_);
    EXPECT_EQ(fresh.ReadInteger(kKey, "A"), 1);
    EXPECT_EQ(fresh.ReadInteger(kKey, "C"), 3);
    EXPECT_EQ(PlainReading(path_), StoreReading(path_));
  }
  EXPECT_TRUE(reports_.empty());
}

// The same in regedit's form, where every character is two bytes: a block cut inside a
// character and zeros after the last whole one.
TEST_F(SettingsStoreTest, ABlockCutShortInRegeditsFormIsNoPartOfTheFile) {
  const std::string base = Utf16File({u"Windows Registry Editor Version 5.00", u"",
                                      u"[HKEY_CURRENT_USER\\Software\\Kelvora\\Sudoku\\2.0]",
                                      u"\"A\"=dword:00000001", u""});
  std::string block;
  {
    WriteFile(path_, base);
    SettingsStore s(path_);
    s.WriteInteger(kKey, "A", 2);
    block = ReadFile(path_).substr(base.size());
  }
  for (const std::string& tail : {block.substr(0, block.size() - 5), block.substr(0, 13),
                                  block.substr(0, 40) + std::string(33, '\0')}) {
    WriteFile(path_, base + tail);
    SettingsStore s(path_);
    EXPECT_EQ(s.ReadInteger(kKey, "A"), 1);
    EXPECT_FALSE(s.ReadOnly());
    s.WriteInteger(kKey, "A", 3);
    EXPECT_EQ(ReadFile(path_).substr(0, base.size() + 2), base + std::string(";\0", 2));
    EXPECT_EQ(SettingsStore(path_).ReadInteger(kKey, "A"), 3);
  }
  EXPECT_TRUE(reports_.empty());
}

// A block whose bytes are all there but no longer match its check sum was edited by hand: it
// counts, as any text of the file does. Text another program added after the last block, and
// a file that ends inside a line, count too.
TEST_F(SettingsStoreTest, TextEditedOrAddedByHandCounts) {
  SettingsStore s(path_);
  s.WriteInteger(kKey, "A", 1);
  s.WriteString(kKey, "Skin", "NbSkinNacht.dll");
  std::string text = ReadFile(path_);
  text.replace(text.rfind("NbSkinNacht"), 11, "NbSkinSonne");
  WriteFile(path_,
            text + "[HKEY_CURRENT_USER\\Software\\Kelvora\\Sudoku\\2.0]\n\"Hand\"=dword:00000005");
  SettingsStore hand(path_);
  EXPECT_EQ(hand.ReadString(kKey, "Skin"), "NbSkinSonne.dll");
  EXPECT_EQ(hand.ReadInteger(kKey, "Hand"), 5);
  hand.WriteInteger(kKey, "A", 2);
  SettingsStore fresh(path_);
  EXPECT_EQ(fresh.ReadInteger(kKey, "A"), 2);
  EXPECT_EQ(fresh.ReadInteger(kKey, "Hand"), 5);
  EXPECT_EQ(fresh.ReadString(kKey, "Skin"), "NbSkinSonne.dll");
  EXPECT_EQ(PlainReading(path_), StoreReading(path_));
  EXPECT_TRUE(reports_.empty());
}

// ---- What a store reads
// ---------------------------------------------------------------------------

size_t gBytesRead = 0;
void AddBytesRead(size_t bytes) {
  gBytesRead += bytes;
}

// A store that has read the file reads only what another program appended since; a file
// changed otherwise, by an edit in place or a replacement, is read whole.
TEST_F(SettingsStoreTest, AStoreReadsOnlyWhatAnotherProgramAppended) {
  const std::string samples = std::string(kKey) + "\\Samples";
  {
    SettingsStore s(path_);
    SettingsStore::Transaction t(s);
    for (int n = 1; n <= 2000; ++n)
      t.WriteString(samples, "Sudoku " + std::to_string(n),
                    std::string(81, static_cast<char>('1' + n % 9)));
    t.Commit();
  }
  SettingsStore mine(path_), other(path_);
  EXPECT_FALSE(mine.ReadInteger(kKey, "Velocity"));
  EXPECT_FALSE(other.ReadInteger(kKey, "Velocity"));
  SettingsStore::SetFileReadHook(AddBytesRead);

  gBytesRead = 0;
  other.WriteInteger(kKey, "Velocity", 7);
  EXPECT_EQ(gBytesRead, 0u) << "the writer read its own file again";
  EXPECT_EQ(mine.ReadInteger(kKey, "Velocity"), 7);
  EXPECT_LT(gBytesRead, 2 * 4096u + 512) << "read " << gBytesRead << " of " << fs::file_size(path_);

  // An edit in place of the same length, in the middle of the file.
  std::string text = ReadFile(path_);
  const size_t at = text.find("\"Sudoku 1000\"=\"") + 15;
  text[at] = text[at] == '5' ? '6' : '5';
  { std::ofstream(path_, std::ios::binary | std::ios::in) << text; }
  gBytesRead = 0;
  EXPECT_EQ(mine.ReadString(samples, "Sudoku 1000")->front(), text[at]);
  EXPECT_EQ(gBytesRead, text.size());

  // A replacement with more in it, the same start and end included.
  text.insert(text.find("\"Sudoku 2\"="), "\"Neu\"=\"x\"\n");
  WriteFile(path_ + ".new", text);
  fs::rename(path_ + ".new", path_);
  gBytesRead = 0;
  EXPECT_EQ(mine.ReadString(samples, "Neu"), "x");
  EXPECT_EQ(gBytesRead, text.size());
  EXPECT_TRUE(reports_.empty());
}

// ---- A second name ------------------------------------------------------------------------------

// A backup tool links the live file into its snapshot: the store never changes such a file in
// place. Its first write replaces it whole, the snapshot keeps the old bytes, and the writes
// after it append to the new file.
TEST_F(SettingsStoreTest, AFileWithASecondNameIsReplacedWholeAndTheSnapshotKeepsItsBytes) {
  SettingsStore s(path_);
  s.WriteInteger(kKey, "Velocity", 3);
  s.WriteInteger(kKey, "WarningLevel", 1);
  const std::string snapshot = dir_.Path() + "/snapshot.reg";
  fs::create_hard_link(path_, snapshot);
  const std::string old = ReadFile(snapshot);

  s.WriteInteger(kKey, "Velocity", 9);
  const std::string first = ReadFile(path_);
  EXPECT_EQ(first.find(";change "), std::string::npos) << "appended to a file with two names";
  EXPECT_EQ(ReadFile(snapshot), old) << "the snapshot was written in place";
  EXPECT_EQ(fs::hard_link_count(path_), 1u);

  s.WriteInteger(kKey, "Velocity", 10);
  EXPECT_EQ(ReadFile(path_).substr(0, first.size()), first);
  EXPECT_NE(ReadFile(path_).find(";change "), std::string::npos);
  EXPECT_EQ(ReadFile(snapshot), old);
  EXPECT_EQ(SettingsStore(path_).ReadInteger(kKey, "Velocity"), 10);
  EXPECT_EQ(SettingsStore(snapshot).ReadInteger(kKey, "Velocity"), 3);
}

// ---- Growth -------------------------------------------------------------------------------------

// The blocks are folded into the file once they pass a share of it: the file stays within about
// one and a half times what it holds, however often a value is written.
TEST_F(SettingsStoreTest, TheFileDoesNotGrowFarBeyondWhatItHolds) {
  SettingsStore s(path_);
  {
    SettingsStore::Transaction t(s);
    for (int n = 1; n <= 60; ++n)
      t.WriteBinary(kHall, std::to_string(n), std::vector<uint8_t>(240, 7));
    t.Commit();
  }
  test::FoldNow(s);
  const size_t holds = fs::file_size(path_);
  size_t largest = 0;
  int folds = 0;
  for (int i = 0; i < 400; ++i) {
    s.WriteInteger(kKey, "Velocity", i % 26);
    const size_t before = fs::file_size(path_);
    s.WriteBinary(kHall, std::to_string(i % 60 + 1), std::vector<uint8_t>(240, i % 200));
    folds += fs::file_size(path_) < before;
    largest = std::max<size_t>(largest, fs::file_size(path_));
  }
  EXPECT_GE(folds, 5);
  EXPECT_LE(largest, holds + holds / 2 + 2048) << "holds " << holds;
  EXPECT_EQ(PlainReading(path_), StoreReading(path_));
}

}  // namespace
}  // namespace nb
