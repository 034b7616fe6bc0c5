// The built-in puzzles as the program reads them from its string table: texts from 120 on up to
// the first missing one. Each must be a proper puzzle that the logic solver finishes, no two may
// be variants of each other, and the list runs from easy to hard.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/board.h"
#include "engine/conv_tab.h"
#include "engine/engine.h"
#include "engine/headless_platform.h"
#include "engine/puzzle_string.h"
#include "platform/embedded_module.h"
#include "resources/program_resources.h"
#include "tests/engine/brute_force.h"

namespace nb {
namespace {

constexpr uint32_t kFirstSample = 120;
constexpr size_t kBuiltinCount = 80;
constexpr int32_t kMinGivens = 22;
constexpr int32_t kMaxGivens = 29;
constexpr int32_t kDigitShifts = 9;

class BuiltinPuzzlesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitProgramResources();
    const EmbeddedResourceModule module(ProgramStringTable(), kProgramResourceRoot);
    puzzles_ = new std::vector<std::string>;
    for (uint32_t id = kFirstSample;; ++id) {
      std::optional<std::string> text = module.LoadString(id);
      if (!text) break;
      puzzles_->push_back(*text);
    }
  }
  static void TearDownTestSuite() {
    delete puzzles_;
    puzzles_ = nullptr;
  }
  static const std::vector<std::string>& Puzzles() { return *puzzles_; }
  static uint32_t IdOf(size_t index) { return kFirstSample + static_cast<uint32_t>(index); }

  // The silent solve from the givens: solved or not, the record, and the step count.
  struct Solve {
    bool solved = false;
    TBoardRecord board{};
    int32_t steps = 0;
  };
  Solve LogicSolve(const std::string& puzzle) {
    Solve s;
    s.solved = engine_.SudokuToRecord(s.board, puzzle, true);
    s.steps = state_.SolverSteps;
    return s;
  }

  GameState state_;
  HeadlessPlatform platform_;
  Engine engine_{state_, platform_, nullptr};

 private:
  static std::vector<std::string>* puzzles_;
};

std::vector<std::string>* BuiltinPuzzlesTest::puzzles_ = nullptr;

TEST_F(BuiltinPuzzlesTest, ExactlyEightyFromTextOneHundredTwentyOn) {
  EXPECT_EQ(Puzzles().size(), kBuiltinCount);
  ASSERT_FALSE(Puzzles().empty());
  EXPECT_EQ(Puzzles()[0],
            "040007000006900400002006075790300020003000600010005034180700200004009800000400090");
}

TEST_F(BuiltinPuzzlesTest, EachIsAPuzzleWithOneSolutionThatLogicFinds) {
  for (size_t i = 0; i < Puzzles().size(); ++i) {
    const std::string& p = Puzzles()[i];
    SCOPED_TRACE(::testing::Message() << "text " << IdOf(i) << ": " << p);
    ASSERT_TRUE(IsValidSudokuString(p));
    const int32_t givens = CountGivens(p);
    EXPECT_GE(givens, kMinGivens);
    EXPECT_LE(givens, kMaxGivens);

    std::array<int, kCellCount> grid{};
    for (int c = 0; c < kCellCount; ++c) grid[c] = p[static_cast<size_t>(c)] - '0';
    test::BruteForce brute;
    ASSERT_EQ(brute.Count(grid), 1);

    const Solve s = LogicSolve(p);
    ASSERT_TRUE(s.solved);
    for (int c = 0; c < kCellCount; ++c) {
      EXPECT_EQ(DigitOfMask(s.board.Cells[c]), brute.Solution()[c]) << "cell " << c;
      EXPECT_EQ(s.board.Given.Test(c), grid[c] != 0) << "cell " << c;
    }
  }
}

TEST_F(BuiltinPuzzlesTest, NoneIsAVariantOfAnother) {
  // Every variant of every puzzle, with the puzzle it comes from.
  std::unordered_multimap<std::string, size_t> variants;
  for (size_t i = 0; i < Puzzles().size(); ++i)
    for (uint8_t d = 0; d < kDirectionCount; ++d)
      for (int32_t shift = 0; shift < kDigitShifts; ++shift)
        variants.emplace(TransformSudoku(Puzzles()[i], shift, d), i);
  for (size_t j = 0; j < Puzzles().size(); ++j) {
    auto [first, last] = variants.equal_range(Puzzles()[j]);
    for (auto it = first; it != last; ++it)
      EXPECT_EQ(it->second, j) << "text " << IdOf(j) << " is a variant of text "
                               << IdOf(it->second);
  }
}

TEST_F(BuiltinPuzzlesTest, OrderedFromEasyToHardByStepCount) {
  int32_t previous = 0;
  for (size_t i = 0; i < Puzzles().size(); ++i) {
    const int32_t steps = LogicSolve(Puzzles()[i]).steps;
    EXPECT_GE(steps, previous) << "text " << IdOf(i);
    previous = steps;
  }
}

}  // namespace
}  // namespace nb
