// The text exports as files, read back by Python's csv module and compared with golden files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "collection/board_exports.h"
#include "collection/own_list.h"
#include "collection/own_list_export.h"
#include "collection/text_exports.h"
#include "engine/engine.h"
#include "engine/game_state.h"
#include "engine/headless_platform.h"
#include "engine/puzzle_string.h"
#include "platform/file_errors.h"
#include "tests/support/puzzle_variety.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/scratch_file_system.h"
#include "tests/support/temp_dir.h"

namespace nb {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Givens come from the text, then four empty cells get candidate masks where bit n stands for
// candidate n. Cell 3 holds 6 alone, cell 5 all nine, and cell 78 holds 3 and 8, as the expected
// rows show.
TBoardRecord GoldenBoard() {
  TBoardRecord b;
  SudokuToRecord(
      b, "530070000600195000098000060800060003400803001700020006060000280000419005000080079");
  b.Cells[2] = 0x0016;  // candidates 1 2 4
  b.Cells[3] = 1u << 6;
  b.Cells[5] = kAllCandidates;
  b.Cells[78] = (1u << 3) | (1u << 8);
  return b;
}

class ExportFilesTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const {
    return (fs::path(dir_.Path()) / name).string();
  }
  // Python's reading of a separated export: "rows N", then each row's fields joined by '|'.
  std::string ReadWithPython(const std::string& path, const std::string& separator) {
    // An empty NB_PYTHON means no interpreter is configured. The empty result goes unused, since
    // the caller skips the test first.
    if (std::string(NB_PYTHON).empty()) return {};
    const std::string cmd =
        std::string(NB_PYTHON) + " " + NB_READ_FIELDS + " " + path + " " + separator + " 2>&1";
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    char buf[4096];
    // Reads until end of stream. If popen failed, p is null and nothing is read.
    for (size_t n; p && (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    // A nonzero exit status, or -1 for a failed popen, fails the expectation and prints what was
    // read.
    EXPECT_EQ(p ? ::pclose(p) : -1, 0) << out;
    return out;
  }

  test::TempDir dir_{"numbra-export"};
};

TEST_F(ExportFilesTest, PythonsCsvModuleReadsNineRowsOfNineFields) {
  if (std::string(NB_PYTHON).empty()) GTEST_SKIP() << "python3 is not installed";
  const std::string expected =
      "rows 9\n"
      "[5]|[3]|1 2 4|6|[7]|1 2 3 4 5 6 7 8 9|||\n"
      "[6]|||[1]|[9]|[5]|||\n"
      "|[9]|[8]|||||[6]|\n"
      "[8]||||[6]||||[3]\n"
      "[4]|||[8]||[3]|||[1]\n"
      "[7]||||[2]||||[6]\n"
      "|[6]|||||[2]|[8]|\n"
      "|||[4]|[1]|[9]|||[5]\n"
      "||||[8]||3 8|[7]|[9]\n";
  // Tab and comma exports must give the same expected rows, so both separators carry the same
  // fields.
  ExportText(Path("board.txt"), GoldenBoard(), kTabSeparator);
  EXPECT_EQ(ReadWithPython(Path("board.txt"), "tab"), expected);
  ExportText(Path("board.csv"), GoldenBoard(), kCsvSeparator);
  EXPECT_EQ(ReadWithPython(Path("board.csv"), ","), expected);

  // An empty record reads as nine rows of nine empty fields, which is eight separators per row.
  ExportText(Path("empty.csv"), TBoardRecord{}, kCsvSeparator);
  std::string empty = "rows 9\n";
  for (int i = 0; i < 9; ++i) empty += "||||||||\n";
  EXPECT_EQ(ReadWithPython(Path("empty.csv"), ","), empty);
}

TEST_F(ExportFilesTest, FilesHoldExactlyTheGoldenBytes) {
  const TBoardRecord b = GoldenBoard();
  const std::string golden = NB_GOLDEN_DIR;
  ExportText(Path("t.txt"), b, kTabSeparator);
  ExportText(Path("c.csv"), b, kCsvSeparator);
  ExportFormattedText(Path("f.txt"), b);
  ExportTextLine(Path("l.txt"), b);
  EXPECT_EQ(Slurp(Path("t.txt")), Slurp(golden + "/board-tab.txt"));
  EXPECT_EQ(Slurp(Path("c.csv")), Slurp(golden + "/board.csv"));
  EXPECT_EQ(Slurp(Path("f.txt")), Slurp(golden + "/board-formatted.txt"));
  EXPECT_EQ(Slurp(Path("l.txt")), Slurp(golden + "/board-line.txt"));
  // The text line has one character per cell and no line end.
  EXPECT_EQ(fs::file_size(Path("l.txt")), 81u);
}

TEST_F(ExportFilesTest, AnExportThatCannotBeCreatedReportsItAndKeepsTheOldFile) {
  // The directory "gone" does not exist, so creating the file fails with ENOENT.
  const std::string missing = Path("gone/b.csv");
  try {
    ExportText(missing, GoldenBoard(), kCsvSeparator);
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(e.what(), FileCreateErrorText(missing, ENOENT));
  }
  // An existing file is replaced only by a complete new one.
  ExportTextLine(Path("l.txt"), GoldenBoard());
  ExportTextLine(Path("l.txt"), TBoardRecord{});
  EXPECT_EQ(Slurp(Path("l.txt")), std::string(81, '0'));
  // Only l.txt is left in the directory, so the replacement leaves no other file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.Path()), {}), 1);
}

// An in-memory store. AppendOwnPuzzles ignores its first argument and appends in order, and
// ReadOwnPuzzles returns the list with size + 1 as its second field.
class MemoryStore : public OwnPuzzleStore {
 public:
  std::optional<StoredOwnPuzzles> ReadOwnPuzzles() override {
    return StoredOwnPuzzles{values, static_cast<uint32_t>(values.size() + 1)};
  }
  void AppendOwnPuzzles(uint32_t, const std::vector<std::string>& puzzles) override {
    values.insert(values.end(), puzzles.begin(), puzzles.end());
  }
  std::vector<std::string> values;
};

TEST_F(ExportFilesTest, AnOwnListExportedAndImportedIntoAnEmptyListIsTheSameList) {
  MemoryStore source;
  source.values = test::DistinctPuzzles(50, 3);
  // A text that is not a puzzle sits at position 10, and the export leaves it out.
  source.values.insert(source.values.begin() + 10, "skipped, not a puzzle text");
  ExportOwnSudokus(Path("own.txt"), source);
  const std::string text = Slurp(Path("own.txt"));
  // 50 puzzles at 81 characters plus CR LF each make 50 × 83 = 4150 bytes.
  EXPECT_EQ(text.size(), 50u * 83u);
  EXPECT_EQ(text.substr(81, 2), "\r\n");

  GameState state;
  HeadlessPlatform platform(1);
  Engine engine(state, platform, nullptr);
  MemoryStore target;
  const auto report = ImportOwnSudokus(Path("own.txt"), {}, target, engine);
  ASSERT_TRUE(report);
  EXPECT_EQ(report->Count, 50u);
  // The target matches the source minus the skipped text, in the same order.
  source.values.erase(source.values.begin() + 10);
  EXPECT_EQ(target.values, source.values);

  MemoryStore empty;
  ExportOwnSudokus(Path("none.txt"), empty);
  // An empty list gives an empty file.
  EXPECT_EQ(fs::file_size(Path("none.txt")), 0u);
}

TEST_F(ExportFilesTest, AnOwnListThatCannotBeWrittenGivesTheInputOutputError) {
  MemoryStore source;
  try {
    ExportOwnSudokus(Path("gone/own.txt"), source);
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    // Here the error is the bare not-found text, not the create-error text with a path that the
    // board export gives.
    EXPECT_STREQ(e.what(), "Datei nicht gefunden");
  }
}

// Every export of the board and the own list on a full and on a read-only file system.
TEST(ExportWriteFaultTest, AFullOrReadOnlyDiskKeepsTheOldFileAndSaysWhy) {
  test::QtApp();  // the metafile measures its texts with Qt's fonts
  // Board and metafile writers expect the create-error text built from the path and the error
  // number.
  const auto createText = [](const std::string& path, int err) {
    return FileCreateErrorText(path, err);
  };
  MemoryStore list;
  list.values = test::DistinctPuzzles(40, 5);
  const test::WriterCase cases[] = {
      {"tab-separated text",
       [](const std::string& p) { ExportText(p, GoldenBoard(), kTabSeparator); }, createText},
      {"comma-separated text",
       [](const std::string& p) { ExportText(p, GoldenBoard(), kCsvSeparator); }, createText},
      {"formatted text", [](const std::string& p) { ExportFormattedText(p, GoldenBoard()); },
       createText},
      {"text line", [](const std::string& p) { ExportTextLine(p, GoldenBoard()); }, createText},
      {"metafile, black and white",
       [](const std::string& p) { ExportMetafile(p, GoldenBoard(), false, "2.0.0.1"); },
       createText},
      {"metafile, colour",
       [](const std::string& p) { ExportMetafile(p, GoldenBoard(), true, "2.0.0.1"); }, createText},
      {"own list", [&](const std::string& p) { ExportOwnSudokus(p, list); },
       [](const std::string&, int err) { return InOutErrorText(err); }},
  };
  // Each writer is run against the full and the read-only disk in turn.
  for (const auto& c : cases) test::ExpectOldFileKeptOnWriteFaults(c);
}

// The import names the file and the reason where the input/output texts would give a number.
TEST_F(ExportFilesTest, AnImportOfWhatIsNoListFileNamesTheFileAndTheReason) {
  GameState state;
  HeadlessPlatform platform(1);
  Engine engine(state, platform, nullptr);
  const std::string big = Path("big.txt");
  {
    std::ofstream out(big, std::ios::binary);
    // Seeking to kMaxListFileBytes and writing one byte makes the file one byte over the limit,
    // without writing all of it.
    out.seekp(static_cast<std::streamoff>(kMaxListFileBytes));
    out.put('\n');
  }
  const std::string fifo = Path("fifo.txt");
  // A named pipe, and below it a link to /dev/zero, are both files that are not regular files.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string link = Path("zero.txt");
  fs::create_symlink("/dev/zero", link);
  struct Case {
    std::string path;
    std::string text;
  };
  const Case cases[] = {
      {big, "Datei " + big + " kann nicht geöffnet werden. Die Datei ist zu groß."},
      {fifo,
       "Datei " + fifo + " kann nicht geöffnet werden. Die Datei ist keine gewöhnliche Datei."},
      {link,
       "Datei " + link + " kann nicht geöffnet werden. Die Datei ist keine gewöhnliche Datei."},
      {Path("missing.txt"), "Datei nicht gefunden"},
  };
  for (const auto& c : cases) {
    MemoryStore store;
    try {
      ImportOwnSudokus(c.path, {}, store, engine);
      ADD_FAILURE() << "no error for " << c.path;
    } catch (const FileError& e) {
      EXPECT_EQ(e.what(), c.text);
    }
    // A refused import leaves the store empty.
    EXPECT_TRUE(store.values.empty());
  }
}

}  // namespace
}  // namespace nb
