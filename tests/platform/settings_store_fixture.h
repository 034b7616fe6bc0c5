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
    SettingsStore::SetBeforeReplaceHook(nullptr);
    SettingsStore::SetFileReadHook(nullptr);
    SettingsStore::SetLockTimeout(SettingsStore::kLockTimeout);
  }

  TempDir dir_;
  std::string path_;
  std::vector<std::string> reports_;
};

}  // namespace nb::test
