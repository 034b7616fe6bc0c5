// The settings component over the settings store.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "regioneditor/reg_var_collection.h"

namespace mw {
namespace {

// Each test gets a file-backed settings store in a fresh temporary folder, with author, app name
// and version already set while AutoCreateName is on.
class RegVars : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/mw_regvars_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    store_ = std::make_unique<nb::SettingsStore>((dir_ / "registry.reg").string());
    vars_ = std::make_unique<TRegVarCollection>(*store_);
    vars_->AutoCreateName = true;
    vars_->SetAuthor("Kelvora");
    vars_->SetAppName("Maskwright");
    vars_->SetVersion("1.0");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // The key is built from the author, app name and version set in SetUp.
  static constexpr const char* kKey = "\\Software\\Kelvora\\Maskwright\\1.0";
  std::filesystem::path dir_;
  std::unique_ptr<nb::SettingsStore> store_;
  std::unique_ptr<TRegVarCollection> vars_;
};

TEST_F(RegVars, KeysAreCreatedAsThePropertiesAreSet) {
  EXPECT_TRUE(store_->KeyExists("\\Software\\Kelvora\\Maskwright"));
  EXPECT_TRUE(store_->KeyExists(kKey));
  EXPECT_EQ(vars_->KeyPath(), kKey);
  // Clearing the version drops the last part of the key path.
  vars_->SetVersion("");
  EXPECT_EQ(vars_->KeyPath(), "\\Software\\Kelvora\\Maskwright");
}

TEST_F(RegVars, FirstStartGivesDefaultsThenWritesIntegers) {
  EXPECT_EQ(vars_->ReadIntVar("CrossHair", 5), 5);
  EXPECT_TRUE(vars_->ReadBoolVar("ShowCursor", true));
  EXPECT_TRUE(store_->ValueNames(kKey).empty());
  vars_->WriteIntVar("CrossHair", 12);
  vars_->WriteBoolVar("ShowCursor", false);
  EXPECT_EQ(store_->ValueType(kKey, "CrossHair"), nb::RegValueType::Integer);
  // Booleans are stored as integers, and false is stored as 0.
  EXPECT_EQ(store_->ReadInteger(kKey, "ShowCursor"), 0);
  EXPECT_EQ(vars_->ReadIntVar("CrossHair", 5), 12);
  EXPECT_FALSE(vars_->ReadBoolVar("ShowCursor", true));
  store_->WriteInteger(kKey, "ShowCursor", -7);
  // Any nonzero integer, such as -7, reads as true.
  EXPECT_TRUE(vars_->ReadBoolVar("ShowCursor", false));
}

TEST_F(RegVars, NamesAreAppendedOnceAndFoundWithoutRegardToCase) {
  vars_->ReadBoolVar("ShowCursor", true);
  vars_->ReadBoolVar("showcursor", true);
  // Each name is registered once, keeping its first spelling; lookups ignore case.
  EXPECT_EQ(vars_->BooleanVars, (std::vector<std::string>{"ShowCursor"}));
  EXPECT_EQ(vars_->VarIndex(vars_->BooleanVars, "SHOWCURSOR"), 0);
}

TEST_F(RegVars, AStringUnderAnIntegerNameReadsAsTheDefault) {
  store_->WriteString(kKey, "ShadowRatio", "40");
  // A value of the wrong type reads as the default through ReadIntVar but throws when read by
  // index.
  EXPECT_EQ(vars_->ReadIntVar("ShadowRatio", 100), 100);
  EXPECT_THROW(vars_->IntVarByIndex(vars_->VarIndex(vars_->IntegerVars, "ShadowRatio")),
               RegVarCollException);
}

TEST_F(RegVars, RangeClampsStoredValuesAndTheDefault) {
  vars_->WriteIntVar("MouseMoveSense", 0);
  // A stored 0 is raised to the minimum of 1; defaults are clamped too, so 99 becomes 50 and -4
  // becomes 0.
  EXPECT_EQ(vars_->ReadIntVarInRange("MouseMoveSense", 1, 1, 32), 1);
  EXPECT_EQ(vars_->ReadIntVarInRange("Missing", 99, 0, 50), 50);
  EXPECT_EQ(vars_->ReadIntVarInRange("Missing", -4, 0, 50), 0);
}

TEST_F(RegVars, UnknownNamesWithoutAutoCreate) {
  vars_->AutoCreateName = false;
  // Without AutoCreateName, reading an unknown name gives the default, while writing it throws.
  EXPECT_EQ(vars_->ReadIntVar("Nope", 3), 3);
  try {
    vars_->WriteIntVar("Nope", 1);
    FAIL();
  } catch (const RegVarCollException& e) {
    EXPECT_STREQ(e.what(), "Listindex außerhalb des Bereichs");
  }
}

TEST_F(RegVars, IncompleteKeyNames) {
  TRegVarCollection bare(*store_);
  bare.AutoCreateName = true;
  // Without an author and app name there is no key path, so reads give defaults and writes throw.
  EXPECT_EQ(bare.OpenVarKey(false), "");
  EXPECT_EQ(bare.ReadIntVar("X", 8), 8);
  try {
    bare.WriteIntVar("X", 1);
    FAIL();
  } catch (const RegVarCollException& e) {
    EXPECT_STREQ(e.what(), "Zum Anlegen des Schlüssels werden Author und AppName benötigt.");
  }
}

}  // namespace
}  // namespace mw
