// The history on its own: navigation, save-point links and the stream.
#include "foundation/play/undo_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/play/text_id_error.h"

namespace nb {
namespace {

// Test host that records what the list tells it; word collects the state bits, and the -7 starting
// values show whether the list ever set the cursor or the step count.
class RecordingHost : public TUndoList::Host {
 public:
  uint16_t word = 0;
  std::array<CellMask, kCellCount> board{};
  int32_t cursor = -7;
  int32_t steps = -7;
  std::vector<TextId> texts;
  bool locked = false;

  void SetStateBit(int bit, bool on) override {
    word = static_cast<uint16_t>(on ? word | (1u << bit) : word & ~(1u << bit));
  }
  void ApplyCells(const std::array<CellMask, kCellCount>& cells, int32_t c, bool) override {
    board = cells;
    cursor = c;
  }
  void SetStepCount(int32_t n) override { steps = n; }
  void StateShowLastActionId(TextId id) override { texts.push_back(id); }
  bool BoardLocked() const override { return locked; }

  // Bits 4 and 5 of the word carry no-undo and no-redo.
  bool NoUndo() const { return word & 0x10; }
  bool NoRedo() const { return word & 0x20; }
};

class UndoListTest : public ::testing::Test {
 protected:
  // Clear leaves the list inactive, and an inactive list records nothing, so the puzzle is made
  // active before any Add.
  UndoListTest() : list(host) {
    list.Clear();
    list.SetPuzzleActive(true);
  }
  // Adds an entry whose cell 0 holds N and whose step count is N.
  void Add(int n) {
    std::array<CellMask, kCellCount> cells{};
    cells[0] = static_cast<CellMask>(n);
    // The selection n % 81 keeps the cell index inside the board.
    list.AddStep(cells, n, n % 81);
  }
  std::vector<uint8_t> Saved() {
    MemoryStream s;
    list.SaveToStream(s);
    return s.Data();
  }
  // The stream header is the count, then the position, each as four bytes lowest first.
  static std::vector<uint8_t> Head(int32_t count, int32_t pos) {
    std::vector<uint8_t> b(8);
    for (int i = 0; i < 4; ++i) {
      b[i] = static_cast<uint8_t>(static_cast<uint32_t>(count) >> (8 * i));
      b[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(pos) >> (8 * i));
    }
    return b;
  }
  // Besides throwing, a failed read must leave the list empty at position -1 and inactive, with
  // both the no-undo and no-redo bits set.
  void ExpectReadError(std::vector<uint8_t> bytes) {
    MemoryStream s(std::move(bytes));
    list.SetPuzzleActive(true);
    try {
      list.LoadFromStream(s);
      ADD_FAILURE() << "no error";
    } catch (const TextIdError& e) {
      EXPECT_EQ(e.Id(), TextId::FileReadError);
    }
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Position(), -1);
    EXPECT_FALSE(list.PuzzleActive());
    EXPECT_TRUE(host.NoUndo());
    EXPECT_TRUE(host.NoRedo());
  }

  RecordingHost host;
  TUndoList list;
};

TEST_F(UndoListTest, PositionBitsFollowTheEntries) {
  EXPECT_TRUE(host.NoUndo());
  EXPECT_TRUE(host.NoRedo());
  Add(1);
  EXPECT_EQ(list.Position(), 0);
  // A single entry is only the start, so there is still nothing to undo.
  EXPECT_TRUE(host.NoUndo());
  EXPECT_TRUE(host.NoRedo());
  Add(2);
  EXPECT_FALSE(host.NoUndo());
  EXPECT_TRUE(host.NoRedo());
  list.Undo();
  EXPECT_EQ(list.Position(), 0);
  EXPECT_TRUE(host.NoUndo());
  EXPECT_FALSE(host.NoRedo());
  // Undo that lands on entry 0 shows both texts.
  EXPECT_EQ(host.texts, (std::vector<TextId>{TextId::UndoneOneStep, TextId::ReturnedToStart}));
  EXPECT_EQ(host.steps, 1);
  // Entry 0 came from Add(1), so its step count and selection are both 1.
  EXPECT_EQ(host.cursor, 1);
  EXPECT_TRUE(list.PuzzleActive());
}

TEST_F(UndoListTest, UndoAndRedoAtTheEndsDoNothing) {
  list.Undo();
  list.Redo();
  Add(1);
  list.Undo();
  list.Redo();
  EXPECT_TRUE(host.texts.empty());
  // Steps still -7 shows that the list never applied an entry.
  EXPECT_EQ(host.steps, -7);
}

TEST_F(UndoListTest, NothingIsRecordedWithoutAnActivePuzzle) {
  list.SetPuzzleActive(false);
  Add(1);
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(UndoListTest, NewStepDropsTheRedoTailAndItsSavePointLinks) {
  for (int n = 1; n <= 5; ++n) Add(n);  // positions 0..4
  // Slots 0, 1 and 2 link entries 4, 3 and 2; the rest are unlinked.
  for (int n = 0; n < kSavePointCount; ++n) list.SetSavePointIndex(n, n <= 2 ? 4 - n : -1);
  list.Undo();
  list.Undo();  // position 2
  // From position 2 the new entry replaces entries 3 and 4 and takes index 3.
  Add(9);
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Position(), 3);
  EXPECT_EQ(list.Item(3).StepCount, 9);
  EXPECT_EQ(list.Item(2).StepCount, 3);
  // 4 lay in the dropped tail, 3 is the index the new entry took; the current one survives.
  EXPECT_EQ(list.SavePointIndex(0), -1);
  EXPECT_EQ(list.SavePointIndex(1), -1);
  EXPECT_EQ(list.SavePointIndex(2), 2);
}

TEST_F(UndoListTest, ClearUnlinksEverything) {
  Add(1);
  for (int n = 0; n < kSavePointCount; ++n) list.SetSavePointIndex(n, 0);
  list.Clear();
  EXPECT_FALSE(list.PuzzleActive());
  EXPECT_EQ(list.Count(), 0);
  for (int n = 0; n < kSavePointCount; ++n) EXPECT_EQ(list.SavePointIndex(n), -1);
}

TEST_F(UndoListTest, NavigationWaitsWhileTheBoardIsLocked) {
  Add(1);
  Add(2);
  host.locked = true;
  list.Undo();
  // Neither Undo nor GoToStep moves while the board is locked.
  list.GoToStep(0);
  EXPECT_EQ(list.Position(), 1);
  EXPECT_TRUE(host.texts.empty());
}

TEST_F(UndoListTest, StreamGoldenBytes) {
  Add(1);
  Add(2);
  list.Undo();
  // After the undo the position is 0, so the header is count 2, position 0, followed by 170 bytes
  // per entry.
  std::vector<uint8_t> want = Head(2, 0);
  for (int n = 1; n <= 2; ++n) {
    const auto e = list.Item(n - 1).Encode();
    want.insert(want.end(), e.begin(), e.end());
  }
  EXPECT_EQ(Saved(), want);
  EXPECT_EQ(want.size(), 8u + 2 * 170);
  EXPECT_EQ(want[8], 1);            // entry 0's step count
  EXPECT_EQ(want[8 + 170], 2);      // entry 1's step count
  EXPECT_EQ(want[8 + 170 + 8], 2);  // entry 1's cell 0
}

TEST_F(UndoListTest, StreamRoundTrip) {
  for (int n = 1; n <= 5; ++n) Add(n);
  list.GoToStep(2);
  MemoryStream s;
  list.SaveToStream(s);
  RecordingHost host2;
  TUndoList copy(host2);
  // Rewinds so the copy reads what was just written.
  s.Seek(0);
  copy.LoadFromStream(s);
  ASSERT_EQ(copy.Count(), 5);
  EXPECT_EQ(copy.Position(), 2);
  EXPECT_FALSE(host2.NoUndo());
  EXPECT_FALSE(host2.NoRedo());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(copy.Item(i), list.Item(i));
  // The reader does not make the puzzle active; the game-file reader does.
  EXPECT_FALSE(copy.PuzzleActive());

  // An empty history streams as 0, -1 and reads back empty.
  list.Clear();
  MemoryStream e;
  list.SaveToStream(e);
  EXPECT_EQ(e.Data(), Head(0, -1));
  e.Seek(0);
  copy.LoadFromStream(e);
  EXPECT_EQ(copy.Count(), 0);
  EXPECT_EQ(copy.Position(), -1);
}

TEST_F(UndoListTest, MalformedStreamsAreReadErrors) {
  Add(1);
  Add(2);
  Add(3);
  const std::vector<uint8_t> good = Saved();
  auto withHead = [&](int32_t count, int32_t pos) {
    std::vector<uint8_t> b = good;
    const auto h = Head(count, pos);
    std::copy(h.begin(), h.end(), b.begin());
    return b;
  };
  {
    SCOPED_TRACE("a stream that ends inside an entry");
    // Cut 10 bytes into the third entry.
    std::vector<uint8_t> b(good.begin(), good.begin() + 8 + 2 * 170 + 10);
    ExpectReadError(b);
  }
  {
    SCOPED_TRACE("count 3 with only two whole entries");
    ExpectReadError(std::vector<uint8_t>(good.begin(), good.end() - 170));
  }
  for (size_t n : {0, 3, 4, 7}) {
    SCOPED_TRACE("ends inside count or position: " + std::to_string(n));
    ExpectReadError(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(n)));
  }
  {
    SCOPED_TRACE("position beyond the entries");
    // Position 3 equals the count, while the last valid index is 2.
    ExpectReadError(withHead(3, 3));
  }
  {
    SCOPED_TRACE("position -1 with entries");
    ExpectReadError(withHead(3, -1));
  }
  {
    SCOPED_TRACE("position 0 without entries");
    ExpectReadError(Head(0, 0));
  }
  {
    SCOPED_TRACE("negative count");
    ExpectReadError(withHead(-1, -1));
  }
  {
    SCOPED_TRACE("a count far beyond the stream, refused before allocating");
    // 0x7FFFFFFF entries would need far more bytes than the stream holds.
    ExpectReadError(withHead(0x7FFFFFFF, 0));
  }
}

TEST_F(UndoListTest, ReadErrorCarriesTheText) {
  MemoryStream s(std::vector<uint8_t>(3));
  try {
    list.LoadFromStream(s);
    FAIL();
  } catch (const TextIdError& e) {
    EXPECT_STREQ(e.what(), "Fehler beim Lesen der Datei.");
  }
}

TEST_F(UndoListTest, ShortWritesAreWriteErrors) {
  Add(1);
  Add(2);
  // A limit of 0 fails on the first byte, 6 inside the header, and 8 + 170 + 169 one byte before
  // the end of the second entry.
  for (size_t limit : {size_t{0}, size_t{6}, size_t{8 + 170 + 169}}) {
    SCOPED_TRACE(limit);
    MemoryStream s;
    s.SetWriteLimit(limit);
    try {
      list.SaveToStream(s);
      ADD_FAILURE() << "no error";
    } catch (const TextIdError& e) {
      EXPECT_EQ(e.Id(), TextId::FileWriteError);
    }
  }
}

}  // namespace
}  // namespace nb
