// The game file: its stored sizes, the checks of a read before the game changes, and a whole
// game that continues with its history after it was read back.
#include "collection/game_file.h"

#include <gtest/gtest.h>

#include "base/le_bytes.h"
#include "foundation/play/text_id_error.h"
#include "resources/text_ids.h"
#include "tests/foundation/play/play_fixture.h"

namespace nb::testing {
namespace {

class GameFileTest : public PlayFixture {
 protected:
  // Loads the puzzle and plays its first three empty cells. StoredSizesAndMagic expects four undo
  // entries from this.
  void SetUp() override {
    Load();
    for (int i = 0, n = 0; n < 3; ++i)
      if (kEasyPuzzle[i] == '0') {
        Play(i);
        ++n;
      }
  }
  // Builds the game record from the controller and encodes it together with the undo list.
  std::vector<uint8_t> Encode(GameFileKind kind) {
    TGameRecord rec;
    c->MakeGameRecord(rec);
    return EncodeGameFile(kind, rec, c->UndoList());
  }
  // Returns the text id of a TextIdError thrown by ParseGameFile, or nullopt if the bytes parse.
  // Other exceptions pass through.
  static std::optional<TextId> ErrorOf(const std::vector<uint8_t>& bytes) {
    try {
      ParseGameFile(bytes);
    } catch (const TextIdError& e) {
      return e.Id();
    }
    return std::nullopt;
  }
};

TEST_F(GameFileTest, StoredSizesAndMagic) {
  const auto state = Encode(GameFileKind::CurrentState);
  ASSERT_EQ(state.size(), kGameFileHeaderSize);
  EXPECT_EQ(std::string(state.begin(), state.begin() + 4), "SUD1");
  const auto whole = Encode(GameFileKind::WholeGame);
  const int32_t count = c->UndoList().Count();
  ASSERT_EQ(count, 4);
  // 232 bytes of header and history head, then 170 bytes per history entry.
  EXPECT_EQ(whole.size(), 232u + 170u * static_cast<size_t>(count));
  EXPECT_EQ(std::string(whole.begin(), whole.begin() + 4), "SUD0");
  // Count and position are stored as little-endian 32-bit integers at offsets 224 and 228.
  EXPECT_EQ(le::GetI32(&whole[224]), count);
  EXPECT_EQ(le::GetI32(&whole[228]), c->UndoList().Position());
  // The record sits at offset 4: version, then the board's name length.
  EXPECT_EQ(whole[4], GameRecordVersion);
  // Past the magic, the current-state file's bytes appear unchanged at the start of the whole-game
  // file.
  EXPECT_TRUE(std::equal(state.begin() + 4, state.end(), whole.begin() + 4));
}

TEST_F(GameFileTest, DamagedFilesGiveTheirErrors) {
  const auto good = Encode(GameFileKind::WholeGame);
  auto with = [&](size_t at, uint8_t value) {
    auto b = good;
    b[at] = value;
    return b;
  };
  // cut keeps the first n bytes, and sud1 additionally turns the magic into SUD1.
  auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + n); };
  auto sud1 = [&](size_t n) {
    auto b = cut(n);
    b[3] = '1';
    return b;
  };
  auto historyHead = [&](int32_t count, int32_t pos) {
    auto b = good;
    le::PutI32(&b[224], count);
    le::PutI32(&b[228], pos);
    return b;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    TextId error;
  };
  // A SUD1 file shorter than 224 bytes is a structure error. A SUD0 file cut at 224 bytes has no
  // history and is a read error.
  const Case cases[] = {
      {"3 bytes", cut(3), TextId::BadFileHeader},
      {"lower-case magic", with(0, 's'), TextId::BadFileHeader},
      {"SUD2", with(3, '2'), TextId::BadFileHeader},
      {"SUD1 and 219 bytes", sud1(223), TextId::BadFileStructure},
      {"version 1", with(4, 1), TextId::OldRecordVersion},
      {"name of 16 characters", with(5, 16), TextId::BadFileStructure},
      {"mask bit 0 of a cell", with(5 + 16, 1), TextId::BadFileStructure},
      {"mask bit 10 of a cell", with(5 + 16 + 1, 0x04), TextId::BadFileStructure},
      {"given bit off the board", with(5 + 178 + 10, 0x02), TextId::BadFileStructure},
      {"selection 81", with(4 + 204, 81), TextId::BadFileStructure},
      {"negative step count", with(4 + 211, 0x80), TextId::BadFileStructure},
      {"SUD0 without history", cut(224), TextId::FileReadError},
      {"history cut inside an entry", cut(good.size() - 1), TextId::FileReadError},
      {"negative count", historyHead(-1, 0), TextId::FileReadError},
      {"count beyond the file", historyHead(5, 0), TextId::FileReadError},
      {"position beyond the entries", historyHead(4, 4), TextId::FileReadError},
      {"position before the entries", historyHead(4, -1), TextId::FileReadError},
      {"mask bit 10 in an entry", with(232 + 8 + 1, 0x04), TextId::FileReadError},
  };
  for (const auto& k : cases) EXPECT_EQ(ErrorOf(k.bytes), k.error) << k.what;

  // Extra bytes behind the file are ignored.
  auto longer = sud1(224);
  // A 224-byte SUD1 file padded to 300 bytes still parses.
  longer.resize(300, 0xAB);
  EXPECT_EQ(ErrorOf(longer), std::nullopt);
  auto longerWhole = good;
  longerWhole.push_back(7);
  // History is as long as the good file past its header, so the appended byte is not read into it.
  EXPECT_EQ(ParseGameFile(longerWhole).History.size(), good.size() - kGameFileHeaderSize);
}

TEST_F(GameFileTest, AWholeGameContinuesWithItsHistory) {
  const auto bytes = Encode(GameFileKind::WholeGame);
  const TBoardRecord board = g.Board;
  const int32_t steps = c->GetStepCount();
  const int32_t count = c->UndoList().Count();
  const int32_t pos = c->UndoList().Position();
  std::vector<TUndoData> entries;
  for (int32_t i = 0; i < count; ++i) entries.push_back(c->UndoList().Item(i));

  // Emptying the playground first makes the restore visible in the checks that follow.
  c->Action_Files_EmptyPlaygroundExecute(false);
  RestoreGameFile(*c, ParseGameFile(bytes));
  EXPECT_EQ(g.Board, board);
  EXPECT_EQ(c->GetStepCount(), steps);
  ASSERT_EQ(c->UndoList().Count(), count);
  EXPECT_EQ(c->UndoList().Position(), pos);
  for (int32_t i = 0; i < count; ++i) EXPECT_EQ(c->UndoList().Item(i), entries[i]) << i;
  EXPECT_TRUE(c->UndoList().PuzzleActive());
  EXPECT_TRUE(c->TestStateBit(StateBit::PuzzleLoaded));

  // Undo goes back into the stored history, and a new step is recorded after it.
  c->UndoList().Undo();
  // After one undo the board equals the stored entry at pos - 1.
  EXPECT_EQ(c->UndoList().Position(), pos - 1);
  EXPECT_EQ(g.Board.Cells, entries[static_cast<size_t>(pos - 1)].Cells);
  for (int i = 0; i < kCellCount; ++i)
    if (g.Board.Cells[i] == 0) {
      // Playing after the undo drops the entries beyond the position, so the count becomes pos +
      // 1.
      Play(i);
      break;
    }
  EXPECT_EQ(c->UndoList().Count(), pos + 1);
}

TEST_F(GameFileTest, TheCurrentStateStartsANewHistory) {
  const auto bytes = Encode(GameFileKind::CurrentState);
  const TBoardRecord board = g.Board;
  c->Action_Files_EmptyPlaygroundExecute(false);
  RestoreGameFile(*c, ParseGameFile(bytes));
  EXPECT_EQ(g.Board, board);
  // The givens alone, then the saved position, since its step count is not 0.
  ASSERT_EQ(c->UndoList().Count(), 2);
  // Position 1 is the saved state, one entry past the givens.
  EXPECT_EQ(c->UndoList().Position(), 1);
  EXPECT_TRUE(c->UndoList().PuzzleActive());
}

}  // namespace
}  // namespace nb::testing
