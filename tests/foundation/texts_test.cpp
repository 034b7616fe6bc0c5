#include "foundation/texts.h"

#include <gtest/gtest.h>

#include <set>

#include "foundation/file_version.h"
#include "foundation/program_module.h"
#include "platform/sound.h"

namespace nb {
namespace {

// A text is chosen by its name; a bare number does not compile.
template <typename T>
constexpr bool TakesAText = requires(T id) {
  LoadStr(id);
  FormatId(id, {});
};
static_assert(TakesAText<TextId>);
static_assert(!TakesAText<int32_t>);

TEST(StringTable, HoldsExactlyTheProgramsNumbers) {
  std::set<int32_t> expected = {100, 101};
  for (int32_t n = 120; n <= 199; ++n) expected.insert(n);  // the built-in puzzles
  for (int32_t n = 512; n <= 539; ++n)
    if (n != 517 && n != 536) expected.insert(n);
  for (int32_t n = 1024; n <= 1082; ++n) expected.insert(n);
  for (int32_t n = 41001; n <= 41004; ++n) expected.insert(n);
  for (int32_t n = 0; n <= 0xFFFF; ++n) {
    bool present = ProgramModule().LoadString(static_cast<uint32_t>(n)).has_value();
    EXPECT_EQ(present, expected.count(n) == 1) << n;
    if (present) {
      EXPECT_FALSE(LoadStr(TextIdOfNumber(n)).empty()) << n;
    }
  }
}

struct TextCase {
  int32_t Id;
  const char* Text;
};
void PrintTo(const TextCase& c, std::ostream* os) {
  *os << c.Id;
}

class StringTableTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(StringTableTextTest, TextStandsAsWritten) {
  EXPECT_EQ(LoadStr(TextIdOfNumber(GetParam().Id)), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StringTableTextTest,
    ::testing::Values(
        TextCase{100, "Standard-Skin"},
        TextCase{120,
                 "040007000006900400002006075790300020003000600010005034180700200004009800000400"
                 "090"},
        TextCase{512, "Fehler bei Laden eines Skin-Bitmaps aufgetreten."},
        TextCase{524, "Ein neues Sudoku läßt sich nich speichern"},
        TextCase{535,
                 "Das Spiel konnte nicht wieder hergestellt werden, da es mit einer älteren "
                 "Programmversion gespeichert wurde."},
        TextCase{538, "Die letzte Zahl eines Feldes kann nicht gelöscht werden."},
        TextCase{539,
                 "Das Programm läuft bereits, reagiert aber nicht. Bitte das laufende Programm "
                 "beenden und neu starten."},
        TextCase{1025,
                 "Sollen wirklich alle selbstdefinierten Sudoku-Rätsel wirklich gelöscht werden?"},
        TextCase{1045, "Setze markiertes Felder auf alle Ziffern von 1 bis 9"},
        TextCase{1052, " Felder: %d"},
        TextCase{1067, "Sollen alle Einstellungen gelöscht und das Programm beendet werden?"},
        TextCase{1070,
                 "Diese Aktion wird das laufende Spiel beenden und den Rückgängig-Speicher "
                 "löschen.\nDas gespeicherte Spiel kann fortgesetzt werden, aber die Zeit läuft "
                 "nicht mehr und\nfür dieses Spiel gibt es keine Wertung."},
        TextCase{1081, "&Über Skin: %s"},
        TextCase{41004, "Kein Text in der Zwischenablage verfügbar."}, TextCase{517, ""},
        TextCase{536, ""}, TextCase{41000, ""}, TextCase{-1, ""}, TextCase{70000, ""}));

struct FormatCase {
  const char* Format;
  std::vector<FmtArg> Args;
  const char* Expected;
};
void PrintTo(const FormatCase& c, std::ostream* os) {
  *os << '"' << c.Format << '"';
}

class FormatTextTest : public ::testing::TestWithParam<FormatCase> {};

std::string Apply(const std::string& f, const std::vector<FmtArg>& a) {
  switch (a.size()) {
    case 0:
      return FormatText(f, {});
    case 1:
      return FormatText(f, {a[0]});
    case 2:
      return FormatText(f, {a[0], a[1]});
    default:
      return FormatText(f, {a[0], a[1], a[2]});
  }
}

TEST_P(FormatTextTest, Directive) {
  EXPECT_EQ(Apply(GetParam().Format, GetParam().Args), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Directives, FormatTextTest,
    ::testing::Values(
        FormatCase{"%d Werte", {int64_t{-5}}, "-5 Werte"}, FormatCase{"%u", {int64_t{7}}, "7"},
        FormatCase{"%u", {int64_t{-1}}, "4294967295"},
        FormatCase{"%u", {int64_t{4294967295}}, "4294967295"},
        FormatCase{"%.02u", {int64_t{5}}, "05"}, FormatCase{"%.02u", {int64_t{123}}, "123"},
        FormatCase{"%.3d", {int64_t{7}}, "007"}, FormatCase{"%.3d", {int64_t{-7}}, "-007"},
        FormatCase{"%.1f Op/Sek", {18.1818}, "18,2 Op/Sek"},
        FormatCase{"%.1f", {int64_t{3}}, "3,0"},
        FormatCase{"Skin: %s", {std::string("Nacht")}, "Skin: Nacht"},
        FormatCase{"%s%%", {std::string("100")}, "100%"},
        FormatCase{"%d.%d.%d", {int64_t{1}, int64_t{2}, int64_t{3}}, "1.2.3"},
        FormatCase{"%5d|%-4d|", {int64_t{42}, int64_t{7}}, "   42|7   |"},
        FormatCase{"%d und %d", {int64_t{1}}, "1 und "},  // missing argument: empty
        FormatCase{"%x bleibt", {int64_t{1}}, "%x bleibt"}, FormatCase{"Ende %", {}, "Ende %"},
        FormatCase{"%.2s", {std::string("Äpfel")}, "Äp"}));

TEST(FormatId, FillsTheTableText) {
  EXPECT_EQ(FormatId(TextId::SpeedOpsPerSecond, {18.1818}), "&Ablaufgeschwindigkeit: 18,2 Op/Sek");
  EXPECT_EQ(FormatId(TextId::ImportAddedOne, {int64_t{1}}),
            "Es wurde 1 neues Sudoku zur Liste der eigenen Sudokus hinzugefügt.");
  EXPECT_EQ(FormatId(TextId::StoreSavePointMenu, {int64_t{3}}), "Speicherpunkt &3 setzen");
  EXPECT_EQ(FormatId(TextIdOfNumber(517), {int64_t{1}}), "");  // a gap in the table
}

struct DurationCase {
  uint32_t Ms;
  const char* Text;
};
void PrintTo(const DurationCase& c, std::ostream* os) {
  *os << c.Ms << " ms";
}

class FormatDurationTest : public ::testing::TestWithParam<DurationCase> {};

TEST_P(FormatDurationTest, ToTheNearestTenth) {
  EXPECT_EQ(FormatDuration(GetParam().Ms), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(
    Durations, FormatDurationTest,
    ::testing::Values(DurationCase{0, "0:00:00.0"}, DurationCase{49, "0:00:00.0"},
                      DurationCase{50, "0:00:00.1"}, DurationCase{949, "0:00:00.9"},
                      DurationCase{950, "0:00:01.0"}, DurationCase{123456, "0:02:03.5"},
                      DurationCase{59950, "0:01:00.0"}, DurationCase{3599950, "1:00:00.0"},
                      DurationCase{35999949, "9:59:59.9"}, DurationCase{35999950, "9:59:59.9"},
                      DurationCase{4294967294u, "9:59:59.9"},
                      DurationCase{4294967295u, "-:--:--.-"}));

bool IsFourNumberVersion(const std::string& v) {
  int numbers = 0;
  bool inNumber = false;
  for (char c : v) {
    if (c >= '0' && c <= '9') {
      if (!inNumber) ++numbers;
      inNumber = true;
    } else if (c == '.' && inNumber) {
      inNumber = false;
    } else {
      return false;
    }
  }
  return inNumber && numbers == 4;
}

TEST(GetVersionInfoString, FileVersionComesFromTheBuild) {
  EXPECT_EQ(GetVersionInfoString(2), NB_EXPECTED_FILE_VERSION);
  EXPECT_TRUE(IsFourNumberVersion(GetVersionInfoString(2)));
  EXPECT_EQ(GetVersionInfoString(8), GetVersionInfoString(2));
  EXPECT_EQ(GetVersionInfoString(0), "Kelvora");
  EXPECT_EQ(GetVersionInfoString(7), "Numbra");
  EXPECT_EQ(GetVersionInfoString(10), "");
  EXPECT_EQ(GetVersionInfoString(255), "");
}

TEST(ProgramModule, TheSolvedSoundIsTheWaveOfTheRightShape) {
  auto wav = ProgramModule().LoadRCData(1000);
  ASSERT_TRUE(wav.has_value());
  EXPECT_EQ(wav->size(), 171100u);
  auto pcm = ParseWav(*wav);
  ASSERT_TRUE(pcm.has_value());
  EXPECT_EQ(pcm->Channels, 2);
  EXPECT_EQ(pcm->SampleRate, 22050u);
  EXPECT_EQ(pcm->BitsPerSample, 16);
  EXPECT_EQ(pcm->Samples.size(), 171008u);
}

TEST(ProgramModule, AnswersLikeASkinLibrary) {
  EXPECT_EQ(ProgramModule().LoadString(100), "Standard-Skin");
  EXPECT_FALSE(ProgramModule().LoadRCData(999).has_value());
  EXPECT_FALSE(ProgramModule().LoadBitmapDib(999).has_value());
}

}  // namespace
}  // namespace nb
