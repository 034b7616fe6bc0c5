// A settings store in a fresh folder, with the problems it reports collected.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings_store.h"
#include "tests/support/temp_dir.h"

namespace nb::test {

inline constexpr const char* kKey = "\\Software\\Kelvora\\Sudoku\\2.0";

// The writes the store has finished (a block synced or a new file in place) since the last
// Watch; each store write ends with one of the two steps.
inline int gFinishedWrites = 0;
inline void CountFinishedWrite(SettingsStore::WriteStep step) {
  if (step == SettingsStore::WriteStep::BlockSynced ||
      step == SettingsStore::WriteStep::FileReplaced)
    ++gFinishedWrites;
}
inline void WatchWrites() {
  gFinishedWrites = 0;
  SettingsStore::SetWriteStepHook(CountFinishedWrite);
}

// Makes the store write its whole file anew: a change larger than the blocks may grow, taken
// back in the same transaction.
inline void FoldNow(SettingsStore& s) {
  SettingsStore::Transaction t(s);
  t.WriteString("\\Fold", "x", std::string(64 * 1024, 'f'));
  t.DeleteKey("\\Fold");
  t.Commit();
}

// The tree a plain reading of the file's content gives (a block cut short left out).
inline RegTree TreeOfFile(const std::string& text) {
  RegTree t;
  const RegBlockLayout layout = LayoutOfBlocks(text, RegTextFormOf(text));
  EXPECT_TRUE(ParseRegistryText(std::string_view(text).substr(0, layout.ValidEnd), t).Ok());
  return t;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The lines as regedit writes them: UTF-16LE with a byte-order mark, each line ended by CR LF.
inline std::string Utf16File(std::initializer_list<std::u16string_view> lines) {
  std::string out = "\xFF\xFE";
  const auto put = [&out](char16_t c) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  };
  for (std::u16string_view line : lines) {
    for (char16_t c : line) put(c);
    put(u'\r');
    put(u'\n');
  }
  return out;
}

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.Path() + "/Kelvora/registry.reg";
    SettingsStore::SetProblemReporter([this](const std::string& m) { reports_.push_back(m); });
  }
  void TearDown() override {
    SettingsStore::SetProblemReporter(nullptr);
    SettingsStore::SetWriteStepHook(nullptr);
    SettingsStore::SetFileReadHook(nullptr);
    SettingsStore::SetLockTimeout(SettingsStore::kLockTimeout);
    SettingsStore::SetFileSizeLimit(SettingsStore::kFileSizeLimit);
  }

  TempDir dir_;
  std::string path_;
  std::vector<std::string> reports_;
};

}  // namespace nb::test
