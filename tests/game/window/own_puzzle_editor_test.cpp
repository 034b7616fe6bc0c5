// The own-puzzle editor run from the samples dialog: while it shows duplicates and when it
// closes it moves the list's current entry, never the player's selection.
#include "game/window/own_puzzle_editor.h"

#include <gtest/gtest.h>

#include <QListView>
#include <QPushButton>

#include "collection/editor/user_def_dlg.h"
#include "collection/own_puzzle_settings.h"
#include "engine/engine.h"
#include "engine/headless_platform.h"
#include "foundation/nb_registry.h"
#include "foundation/program_module.h"
#include "foundation/texts.h"
#include "tests/game/window/window_test_support.h"
#include "tests/support/modal_dialogs.h"

namespace nb {
namespace {

using testing::TempSettings;

// Two own puzzles, none of them a variant of a built-in one or of the other.
constexpr const char* kPuzzleA =
    "530070000600195000098000060800060003400803001700020006060000280000419005000080079";
constexpr const char* kPuzzleB =
    "003020600900305001001806400008102900700000008006708200002609500800203009005010300";
constexpr int32_t kBuiltinCount = 80;
constexpr int32_t kRowA = kBuiltinCount, kRowB = kBuiltinCount + 1;

struct EditorRunCase {
  const char* Label;
  bool Edit;
  // The current entry once the editor has closed: the edited one, or -1 for a new puzzle,
  // which leaves no own entry current.
  int32_t CurrentAfter;
};
void PrintTo(const EditorRunCase& c, std::ostream* os) {
  *os << c.Label;
}

class OwnPuzzleEditorRun : public ::testing::TestWithParam<EditorRunCase> {
 protected:
  OwnPuzzleEditorRun() {
    // Own entries count from 1; their puzzle numbers follow the built-in ones.
    settings.store.WriteString(kSamplesKey, SampleValueName(1), kPuzzleA);
    settings.store.WriteString(kSamplesKey, SampleValueName(2), kPuzzleB);
    settings.store.WriteBinary(reg::kHallOfFameKey, std::to_string(kRowB + 1), kHallOfFameOfB);
    QImage texture(16, 16, QImage::Format_RGB32);
    texture.fill(Qt::darkYellow);
    bkgnd = QPixmap::fromImage(texture);
  }

  std::unique_ptr<TGetSampleDlg> Make() {
    SamplesGameAccess game;
    game.GetSudokuNumber = [] { return 0; };
    game.SetSudokuNumber = [](int32_t) {};
    game.RunAfterAutoRun = [](std::function<void()> change) { change(); };
    SamplesDlgContext c{
        settings.store,
        settings.g,
        false,
        engine,
        hint,
        bkgnd,
        "2.0",
        reg::kHallOfFameKey,
        game,
        MakeUserDefEditorFactory(hint, bkgnd, engine, settings.registry, ProgramModule()),
        [this](const std::exception& e) { errors.push_back(e.what()); },
        [](TextId) { return true; },
        [this](QWidget*, const std::vector<ListPrintEntry>& entries) {
          printed.clear();
          for (const ListPrintEntry& e : entries) printed.push_back(e.Puzzle);
        }};
    return std::make_unique<TGetSampleDlg>(std::move(c));
  }

  bool app = (testing::QtApp(), true);  // before any picture
  const std::vector<uint8_t> kHallOfFameOfB = std::vector<uint8_t>(240, 'B');
  TempSettings settings;
  HeadlessPlatform platform{1};
  Engine engine{settings.g, platform, nullptr};
  bool hint = false;
  QPixmap bkgnd;
  std::vector<std::string> errors;
  std::vector<std::string> printed;
};

TEST_P(OwnPuzzleEditorRun, ShowingADuplicateLeavesTheSelectionAlone) {
  auto dlg = Make();
  dlg->show();
  ASSERT_EQ(dlg->List().BuiltinCount(), kBuiltinCount);
  QItemSelectionModel* selection = dlg->ListBox_Sudoku->selectionModel();
  selection->setCurrentIndex(dlg->ListBox_Sudoku->model()->index(kRowA, 0),
                             QItemSelectionModel::ClearAndSelect);
  ASSERT_EQ(dlg->List().SelectedIndices(), std::vector<int32_t>{kRowA});
  ASSERT_EQ(dlg->ItemIndex(), kRowA);

  // The player clears the grid, types puzzle B and cancels.
  int32_t shownDuplicate = -2;
  bool ran = false;
  test::OnModal([&](QWidget* w) {
    auto* editor = qobject_cast<TUserDefDlg*>(w);
    if (!editor) return false;
    ran = true;
    editor->Button_Clear->click();
    for (int i = 0; i < kCellCount; ++i) {
      if (kPuzzleB[i] == '0') continue;
      editor->Editor().SetCursorCell(i % 9, i / 9);
      editor->Editor().TypeDigit(kPuzzleB[i]);
    }
    shownDuplicate = dlg->ItemIndex();
    editor->CancelBtn->click();
    return true;
  });
  if (GetParam().Edit)
    dlg->Button_Edit->click();
  else
    dlg->Button_UserDef->click();
  ASSERT_TRUE(ran);
  EXPECT_EQ(shownDuplicate, kRowB);
  if (GetParam().CurrentAfter >= 0) {
    EXPECT_EQ(dlg->ItemIndex(), GetParam().CurrentAfter);
  } else {
    // No own entry is current; a list view that takes the focus without a current row puts
    // it on its first one.
    EXPECT_LT(dlg->ItemIndex(), kRowA);
  }
  EXPECT_EQ(dlg->List().SelectedIndices(), std::vector<int32_t>{kRowA});
  EXPECT_EQ(selection->selectedIndexes().size(), 1);
  EXPECT_EQ(selection->currentIndex().row(), dlg->ItemIndex());

  // The print and the delete take what the player chose, and B keeps its hall of fame.
  dlg->Button_Print->click();
  EXPECT_EQ(printed, std::vector<std::string>{kPuzzleA});
  dlg->Action_DeleteSudoku->trigger();
  dlg->close();
  EXPECT_EQ(ReadOwnPuzzles(settings.store).Puzzles, std::vector<std::string>{kPuzzleB});
  EXPECT_EQ(settings.store.ReadBinary(reg::kHallOfFameKey, std::to_string(kRowA + 1)),
            kHallOfFameOfB);
  EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, OwnPuzzleEditorRun,
                         ::testing::Values(EditorRunCase{"EditingAnEntry", true, kRowA},
                                           EditorRunCase{"ANewPuzzle", false, -1}));

}  // namespace
}  // namespace nb
