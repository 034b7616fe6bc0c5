// Settings files another program wrote: regedit's own form (UTF-16LE with a byte-order mark and
// CR LF) and every value type of the export format, in either encoding.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/settings_store.h"
#include "tests/platform/settings_store_fixture.h"

namespace nb {
namespace {

using test::kKey;
using test::ReadFile;
using test::SettingsStoreTest;
using test::Utf16File;
using test::WriteFile;

const std::string kHall = std::string(kKey) + "\\Hall Of Fame";

// An export of HKEY_CURRENT_USER\Software\Kelvora as regedit writes it, with a value of each
// type beside the game's own; the line of "Velocity" as given. The store writes every parent as
// a section of its own, "Software" too.
std::string RegeditExport(std::u16string_view velocity = u"\"Velocity\"=dword:00000003",
                          bool softwareSection = false) {
  return Utf16File({
      u"Windows Registry Editor Version 5.00",
      softwareSection ? u"\r\n[HKEY_CURRENT_USER\\Software]\r\n" : u"",
      u"[HKEY_CURRENT_USER\\Software\\Kelvora]",
      u"",
      u"[HKEY_CURRENT_USER\\Software\\Kelvora\\Sudoku]",
      u"",
      u"[HKEY_CURRENT_USER\\Software\\Kelvora\\Sudoku\\2.0]",
      velocity,
      u"\"LastSkinDLL\"=\"NbSkinNacht.dll\"",
      u"\"Spieler\"=\"J\u00f6rg \U0001F600\"",
      u"\"Memory\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\\",
      u"  16,17,18,19,1a,1b,1c,1d,1e,1f,20,21,22,23,24,25,26,27,28,29,2a,2b,2c,2d,2e,\\",
      u"  2f,30,31,32,33,34,35,36,37,38,39,3a,3b",
      u"\"Skins\"=hex(2):25,00,55,00,53,00,45,00,52,00,50,00,52,00,4f,00,46,00,49,00,4c,\\",
      u"  00,45,00,25,00,5c,00,4e,00,75,00,6d,00,62,00,72,00,61,00,5c,00,53,00,6b,00,\\",
      u"  69,00,6e,00,73,00,00,00",
      u"\"Namen\"=hex(7):41,00,6e,00,6e,00,61,00,00,00,4a,00,f6,00,72,00,67,00,00,00,00,\\",
      u"  00",
      u"\"Zeit\"=hex(b):00,e4,0b,54,02,00,00,00",
      u"\"Leer\"=hex(0):",
      u"\"Alt\"=hex(3):01,02",
      u"\"Zahl\"=hex(4):2a,00,00,00",
      u"@=\"\"",
      u"",
      u"[HKEY_CURRENT_USER\\Software\\Kelvora\\Sudoku\\2.0\\Hall Of Fame]",
      u"\"81\"=hex:01,02,03",
      u"",
  });
}

std::vector<uint8_t> Utf16Bytes(std::u16string_view s) {
  std::vector<uint8_t> out;
  for (char16_t c : s) {
    out.push_back(static_cast<uint8_t>(c & 0xFF));
    out.push_back(static_cast<uint8_t>(c >> 8));
  }
  return out;
}

TEST_F(SettingsStoreTest, ARegeditExportIsReadWhole) {
  WriteFile(path_, RegeditExport());
  SettingsStore s(path_);
  EXPECT_EQ(s.ReadInteger(kKey, "Velocity"), 3);
  EXPECT_EQ(s.ReadString(kKey, "LastSkinDLL"), "NbSkinNacht.dll");
  EXPECT_EQ(s.ReadString(kKey, "Spieler"), "J\xC3\xB6rg \xF0\x9F\x98\x80");
  std::vector<uint8_t> memory(60);
  for (size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<uint8_t>(i);
  EXPECT_EQ(s.ReadBinary(kKey, "Memory"), memory);
  // An expandable string reads as the string, not expanded.
  EXPECT_EQ(s.ReadString(kKey, "Skins"), "%USERPROFILE%\\Numbra\\Skins");
  EXPECT_EQ(s.ReadBinary(kKey, "Namen"),
            Utf16Bytes(std::u16string_view(u"Anna\0J\u00f6rg\0\0", 11)));
  EXPECT_EQ(s.ReadBinary(kKey, "Zeit"), (std::vector<uint8_t>{0, 0xe4, 0x0b, 0x54, 2, 0, 0, 0}));
  EXPECT_EQ(s.ReadBinary(kKey, "Leer"), std::vector<uint8_t>{});
  EXPECT_EQ(s.ReadBinary(kKey, "Alt"), (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(s.ReadInteger(kKey, "Zahl"), 42);
  EXPECT_EQ(s.ReadString(kKey, ""), "");
  EXPECT_EQ(s.ReadBinary(kHall, "81"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(s.ValueNames(kKey).size(), 11u);
  EXPECT_FALSE(s.ReadOnly());
  EXPECT_TRUE(reports_.empty());
}

// The file stays in regedit's form, so regedit imports it again: a change is appended in it,
// the bytes before it as they were, and when the file is written whole again every line the
// game did not change stays as it was.
TEST_F(SettingsStoreTest, AWriteKeepsRegeditsFormAndEveryOtherValueAsItWas) {
  WriteFile(path_, RegeditExport());
  SettingsStore s(path_);
  s.WriteInteger(kKey, "Velocity", 25);
  EXPECT_EQ(ReadFile(path_),
            RegeditExport() + Utf16File({u";change 156 e3a1c5b9",
                                         u"[HKEY_CURRENT_USER\\Software\\Kelvora\\Sudoku\\2.0]",
                                         u"\"Velocity\"=dword:00000019", u""})
                                  .substr(2));  // no second byte-order mark
  test::FoldNow(s);
  EXPECT_EQ(ReadFile(path_), RegeditExport(u"\"Velocity\"=dword:00000019", true));
  EXPECT_TRUE(reports_.empty());

  // What another copy reads of it, a value the game adds included.
  s.WriteString(kKey, "Neu", "\xC3\xA4");
  SettingsStore fresh(path_);
  EXPECT_EQ(fresh.ReadInteger(kKey, "Velocity"), 25);
  EXPECT_EQ(fresh.ReadString(kKey, "Neu"), "\xC3\xA4");
  EXPECT_EQ(fresh.ReadString(kKey, "Skins"), "%USERPROFILE%\\Numbra\\Skins");
  EXPECT_EQ(ReadFile(path_).substr(0, 2), "\xFF\xFE");
}

// A string that UTF-16 cannot hold (a file name of other bytes than UTF-8) is stored anyway:
// the file then changes to the store's own form, and nothing of it is lost.
TEST_F(SettingsStoreTest, AStringWithoutAUtf16FormTurnsTheFileIntoTheStoresOwnForm) {
  WriteFile(path_, RegeditExport());
  SettingsStore s(path_);
  s.WriteString(kKey, "LastSkinDLL", "NbSkin\xE9t\xE9.dll");
  const std::string text = ReadFile(path_);
  EXPECT_EQ(text.rfind("Windows Registry Editor Version 5.00\n\n", 0), 0u);
  EXPECT_NE(text.find("\"Skins\"=hex(2):25,00,55,00,"), std::string::npos);
  SettingsStore fresh(path_);
  EXPECT_EQ(fresh.ReadString(kKey, "LastSkinDLL"), "NbSkin\xE9t\xE9.dll");
  EXPECT_EQ(fresh.ReadString(kKey, "Spieler"), "J\xC3\xB6rg \xF0\x9F\x98\x80");
  EXPECT_EQ(fresh.ReadBinary(kKey, "Zeit"),
            (std::vector<uint8_t>{0, 0xe4, 0x0b, 0x54, 2, 0, 0, 0}));
  EXPECT_TRUE(reports_.empty());
}

TEST_F(SettingsStoreTest, ARegeditExportCutInsideACharacterIsDamaged) {
  std::string cut = RegeditExport();
  cut.pop_back();
  WriteFile(path_, cut);
  SettingsStore s(path_);
  EXPECT_FALSE(s.KeyExists(kKey));
  EXPECT_TRUE(s.ReadOnly());
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find("mitten in einem Wert"), std::string::npos) << reports_[0];
  EXPECT_EQ(ReadFile(path_), cut);
}

// What each read gives for a value spelled "hex(n):": its text, or the read error.
struct HexTypeCase {
  const char* Label;
  const char* Data;  // after "X"=
  const char* AsInteger;
  const char* AsString;
  const char* AsBinary;           // bytes in hexadecimal
  const char* Written = nullptr;  // the data as written again, when its lines differ
};
void PrintTo(const HexTypeCase& c, std::ostream* os) {
  *os << c.Label;
}

constexpr const char* kInvalid = "Ungültiger Datentyp für 'X'";
constexpr const char* kTooLong = "Fehler beim Holen der Daten für 'X'";
const std::string kMissing = "(no value)";

std::string Outcome(const std::function<std::string()>& read) {
  try {
    return read();
  } catch (const RegistryError& e) {
    return e.what();
  }
}

std::string HexText(const std::vector<uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (uint8_t b : bytes) out += {kDigits[b >> 4], kDigits[b & 15]};
  return out;
}

class SettingsStoreHexTypeTest : public SettingsStoreTest,
                                 public ::testing::WithParamInterface<HexTypeCase> {};

TEST_P(SettingsStoreHexTypeTest, IsReadByItsTypeAndKeptAsItIs) {
  const HexTypeCase& c = GetParam();
  const auto wideOf = [](const std::string& s) {
    std::u16string out;
    for (char ch : s) {
      if (ch == '\n') out += u'\r';
      out += static_cast<char16_t>(ch);
    }
    return out;
  };
  const std::string line = std::string("\"X\"=") + c.Data;
  const std::string written = std::string("\"X\"=") + (c.Written ? c.Written : c.Data);
  const std::u16string wideLine = wideOf(line), wideWritten = wideOf(written);
  const std::string files[] = {
      "Windows Registry Editor Version "
      "5.00\n\n[HKEY_CURRENT_USER\\Software\\Kelvora\\Sudoku\\2.0]\n" +
          line + "\n\n",
      Utf16File({u"Windows Registry Editor Version 5.00", u"",
                 u"[HKEY_CURRENT_USER\\Software\\Kelvora\\Sudoku\\2.0]", wideLine, u""}),
  };
  for (const std::string& file : files) {
    const bool wide = file[0] == '\xFF';
    SCOPED_TRACE(wide ? "UTF-16" : "UTF-8");
    WriteFile(path_, file);
    SettingsStore s(path_);
    EXPECT_EQ(s.ValueType(kKey, "X"), RegValueType::Other);
    EXPECT_EQ(Outcome([&] {
                const auto v = s.ReadInteger(kKey, "X");
                return v ? std::to_string(*v) : kMissing;
              }),
              c.AsInteger);
    EXPECT_EQ(Outcome([&] { return s.ReadString(kKey, "X").value_or(kMissing); }), c.AsString);
    EXPECT_EQ(Outcome([&] {
                const auto v = s.ReadBinary(kKey, "X");
                return v ? HexText(*v) : kMissing;
              }),
              c.AsBinary);

    s.WriteInteger(kKey, "Velocity", 1);
    test::FoldNow(s);
    const std::string expected =
        wide ? Utf16File({u"Windows Registry Editor Version 5.00", u"",
                          u"[HKEY_CURRENT_USER\\Software]", u"",
                          u"[HKEY_CURRENT_USER\\Software\\Kelvora]", u"",
                          u"[HKEY_CURRENT_USER\\Software\\Kelvora\\Sudoku]", u"",
                          u"[HKEY_CURRENT_USER\\Software\\Kelvora\\Sudoku\\2.0]", wideWritten,
                          u"\"Velocity\"=dword:00000001", u""})
             : "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software]\n\n"
               "[HKEY_CURRENT_USER\\Software\\Kelvora]\n\n"
               "[HKEY_CURRENT_USER\\Software\\Kelvora\\Sudoku]\n\n"
               "[HKEY_CURRENT_USER\\Software\\Kelvora\\Sudoku\\2.0]\n" +
                   written + "\n\"Velocity\"=dword:00000001\n\n";
    EXPECT_EQ(ReadFile(path_), expected);
    EXPECT_TRUE(reports_.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SettingsStoreHexTypeTest,
    ::testing::Values(
        HexTypeCase{"ExpandString", "hex(2):25,00,41,00,25,00,00,00", kTooLong, "%A%", kInvalid},
        HexTypeCase{"ShortExpandString", "hex(2):41,00", kInvalid, "A", kInvalid},
        HexTypeCase{"MultiString", "hex(7):61,00,00,00,62,00,00,00,00,00", kTooLong, kInvalid,
                    "61000000620000000000"},
        HexTypeCase{"Qword", "hex(b):2a,00,00,00,00,00,00,00", kTooLong, kInvalid,
                    "2a00000000000000"},
        HexTypeCase{"NoType", "hex(0):", kInvalid, kInvalid, ""},
        HexTypeCase{"NoTypeWithData", "hex(0):ff,fe", kInvalid, kInvalid, "fffe"},
        HexTypeCase{"BinarySpelledWithItsNumber", "hex(3):01,02", kInvalid, kInvalid, "0102"},
        HexTypeCase{"DwordSpelledWithItsNumber", "hex(4):2a,00,00,00", "42", kInvalid, kInvalid},
        HexTypeCase{"StringSpelledWithItsNumber", "hex(1):61,00,62,00,00,00", kTooLong, "ab",
                    kInvalid},
        HexTypeCase{"BigEndianDword", "hex(5):00,00,00,2a", kInvalid, kInvalid, "0000002a"},
        HexTypeCase{"ContinuedOverLines", "hex(7):61,00,\\\n  62,00,00,00,\\\n  00,00", kTooLong,
                    kInvalid, "6100620000000000", "hex(7):61,00,62,00,00,00,00,00"}),
    [](const auto& info) { return std::string(info.param.Label); });

// The store's own files stay byte for byte what they were: the whole file as regedit exports
// it, and each change appended as a block of its own.
TEST_F(SettingsStoreTest, TheStoresOwnFormIsUnchanged) {
  SettingsStore s(path_);
  s.WriteInteger(kKey, "Velocity", 3);
  s.WriteString(kKey, "LastSkinDLL", "Nb\"Skin\".dll");
  s.WriteBinary(kKey, "Memory", std::vector<uint8_t>(30, 0xA5));
  s.WriteBinary(kHall, "81", {1, 2});
  test::FoldNow(s);
  const std::string whole = ReadFile(path_);
  EXPECT_EQ(whole,
            "Windows Registry Editor Version 5.00\n\n"
            "[HKEY_CURRENT_USER\\Software]\n\n"
            "[HKEY_CURRENT_USER\\Software\\Kelvora]\n\n"
            "[HKEY_CURRENT_USER\\Software\\Kelvora\\Sudoku]\n\n"
            "[HKEY_CURRENT_USER\\Software\\Kelvora\\Sudoku\\2.0]\n"
            "\"Velocity\"=dword:00000003\n"
            "\"LastSkinDLL\"=\"Nb\\\"Skin\\\".dll\"\n"
            "\"Memory\"=hex:a5,a5,a5,a5,a5,a5,a5,a5,a5,a5,a5,a5,a5,a5,a5,a5,a5,a5,a5,a5,a5,a5,\\\n"
            "  a5,a5,a5,a5,a5,a5,a5,a5\n\n"
            "[HKEY_CURRENT_USER\\Software\\Kelvora\\Sudoku\\2.0\\Hall Of Fame]\n"
            "\"81\"=hex:01,02\n\n");

  SettingsStore::Transaction t(s);
  t.WriteInteger(kKey, "Velocity", 4);
  t.DeleteValue(kKey, "Memory");
  t.DeleteKey(kHall);
  t.Commit();
  EXPECT_EQ(ReadFile(path_),
            whole +
                ";change 149 6144e035\n"
                "[HKEY_CURRENT_USER\\Software\\Kelvora\\Sudoku\\2.0]\n"
                "\"Velocity\"=dword:00000004\n"
                "\"Memory\"=-\n\n"
                "[-HKEY_CURRENT_USER\\Software\\Kelvora\\Sudoku\\2.0\\Hall Of Fame]\n\n");
}

// regedit's older form: "REGEDIT4", strings in Windows-1252, CR LF.
const std::string kAnsiExport =
    "REGEDIT4\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\Kelvora\\Sudoku\\2.0]\r\n"
    "\"Velocity\"=dword:00000003\r\n"
    "\"Spieler\"=\"J\xF6rg \x80 \x81\"\r\n"
    "\"Pfad\"=hex(2):25,55,53,45,52,25,00\r\n"
    "\r\n";

TEST_F(SettingsStoreTest, ARegedit4FileIsReadAndWrittenBackInItsForm) {
  WriteFile(path_, kAnsiExport);
  SettingsStore s(path_);
  EXPECT_EQ(s.ReadInteger(kKey, "Velocity"), 3);
  EXPECT_EQ(s.ReadString(kKey, "Spieler"), "J\xC3\xB6rg \xE2\x82\xAC \xC2\x81");
  EXPECT_EQ(s.ReadString(kKey, "Pfad"), "%USER%");
  EXPECT_FALSE(s.ReadOnly());

  s.WriteString(kKey, "LastSkinDLL", "Nb\xC3\x84rger.dll");  // Ä
  const std::string appended = ReadFile(path_).substr(kAnsiExport.size());
  EXPECT_EQ(appended.rfind(";change ", 0), 0u) << appended;
  EXPECT_NE(appended.find("\r\n[HKEY_CURRENT_USER\\Software\\Kelvora\\Sudoku\\2.0]\r\n"
                          "\"LastSkinDLL\"=\"Nb\xC4rger.dll\"\r\n"),
            std::string::npos)
      << appended;
  EXPECT_EQ(SettingsStore(path_).ReadString(kKey, "LastSkinDLL"), "Nb\xC3\x84rger.dll");

  test::FoldNow(s);
  EXPECT_EQ(ReadFile(path_),
            "REGEDIT4\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software]\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Kelvora]\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Kelvora\\Sudoku]\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Kelvora\\Sudoku\\2.0]\r\n"
            "\"Velocity\"=dword:00000003\r\n"
            "\"Spieler\"=\"J\xF6rg \x80 \x81\"\r\n"
            "\"Pfad\"=hex(2):25,55,53,45,52,25,00\r\n"
            "\"LastSkinDLL\"=\"Nb\xC4rger.dll\"\r\n"
            "\r\n");
  EXPECT_TRUE(reports_.empty());
}

// A character Windows-1252 lacks cannot go into a REGEDIT4 file: the file turns into the
// store's own form, with every value.
TEST_F(SettingsStoreTest, ACharacterTheOldFormLacksTurnsTheFileIntoTheStoresOwnForm) {
  WriteFile(path_, kAnsiExport);
  SettingsStore s(path_);
  s.WriteString(kKey, "Spieler2", "\xE2\x98\x83");  // a snowman
  const std::string text = ReadFile(path_);
  EXPECT_EQ(text.rfind("Windows Registry Editor Version 5.00\n\n", 0), 0u);
  SettingsStore fresh(path_);
  EXPECT_EQ(fresh.ReadString(kKey, "Spieler2"), "\xE2\x98\x83");
  EXPECT_EQ(fresh.ReadString(kKey, "Spieler"), "J\xC3\xB6rg \xE2\x82\xAC \xC2\x81");
  // The expandable string's bytes became UTF-16, as regedit's import makes them.
  EXPECT_EQ(fresh.ReadString(kKey, "Pfad"), "%USER%");
  EXPECT_NE(text.find("\"Pfad\"=hex(2):25,00,55,00,53,00,45,00,52,00,25,00,00,00\n"),
            std::string::npos)
      << text;
  EXPECT_TRUE(reports_.empty());
}

// A file that also holds another hive, as regedit exports several keys into one file: the other
// hive's sections are kept as they stand, in their place, and the file in its form.
TEST_F(SettingsStoreTest, AnotherHivesSectionsAreKeptAsTheyStand) {
  const std::vector<std::u16string_view> lines = {
      u"Windows Registry Editor Version 5.00",
      u"",
      u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvora]",
      u"\"Installiert\"=\"C:\\\\Programme\\\\Numbra\"",
      u"\"Daten\"=hex:01,02,\\",
      u"  03,04",
      u"",
      u"[HKEY_CURRENT_USER\\Software]",
      u"",
      u"[HKEY_CURRENT_USER\\Software\\Kelvora]",
      u"",
      u"[HKEY_CURRENT_USER\\Software\\Kelvora\\Sudoku]",
      u"",
      u"[HKEY_CURRENT_USER\\Software\\Kelvora\\Sudoku\\2.0]",
      u"\"Velocity\"=dword:00000003",
      u"",
      u"[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Alt]",
      u"",
      u"[HKEY_CLASSES_ROOT\\.sud]",
      u"@=\"Numbra.Spiel\"",
      u"",
  };
  const auto file = [&](std::u16string_view velocity) {
    std::string out = "\xFF\xFE";
    for (std::u16string_view l : lines) {
      if (l == u"\"Velocity\"=dword:00000003") l = velocity;
      out += Utf16File({l}).substr(2);
    }
    return out;
  };
  WriteFile(path_, file(u"\"Velocity\"=dword:00000003"));
  SettingsStore s(path_);
  EXPECT_EQ(s.ReadInteger(kKey, "Velocity"), 3);
  EXPECT_FALSE(s.ValueExists("\\SOFTWARE\\Kelvora", "Installiert"));
  EXPECT_FALSE(s.ReadOnly());
  s.WriteInteger(kKey, "Velocity", 5);
  EXPECT_EQ(SettingsStore(path_).ReadInteger(kKey, "Velocity"), 5);
  test::FoldNow(s);
  EXPECT_EQ(ReadFile(path_), file(u"\"Velocity\"=dword:00000005"));
  EXPECT_TRUE(reports_.empty());
}

// An escape regedit does not know ("\u") stands in a string as it stood, and is written back so.
TEST_F(SettingsStoreTest, AnEscapeRegeditDoesNotKnowIsKeptAsItWas) {
  const std::string file =
      "Windows Registry Editor Version 5.00\n\n"
      "[HKEY_CURRENT_USER\\Software\\Kelvora\\Sudoku\\2.0]\n"
      "\"Fremd\"=\"C:\\u\\\\Programme\\x\"\n\n";
  WriteFile(path_, file);
  SettingsStore s(path_);
  EXPECT_EQ(s.ReadString(kKey, "Fremd"), "C:\\u\\Programme\\x");
  s.WriteInteger(kKey, "Velocity", 1);
  test::FoldNow(s);
  const std::string text = ReadFile(path_);
  EXPECT_NE(text.find("\"Fremd\"=\"C:\\u\\\\Programme\\x\"\n"), std::string::npos) << text;
  // What the game itself stores of such a text is escaped as always.
  s.WriteString(kKey, "Eigen", "C:\\u");
  test::FoldNow(s);
  EXPECT_NE(ReadFile(path_).find("\"Eigen\"=\"C:\\\\u\"\n"), std::string::npos);
  EXPECT_EQ(SettingsStore(path_).ReadString(kKey, "Fremd"), "C:\\u\\Programme\\x");
}

}  // namespace
}  // namespace nb
