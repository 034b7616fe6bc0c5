#include "collection/samples/samples_dlg.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include "collection/own_puzzle_settings.h"
#include "engine/conv_tab.h"
#include "engine/engine.h"
#include "engine/game_state.h"
#include "engine/headless_platform.h"
#include "engine/puzzle_string.h"
#include "foundation/texts.h"
#include "platform/settings_store.h"
#include "tests/support/form_snapshot.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_id_print.h"

namespace nb {
namespace {

constexpr const char* kHall = "\\Software\\Kelvora\\Sudoku\\2.0\\Hall Of Fame";

std::string Own(int k) {
  std::string s = LoadStr(TextId::FirstBuiltInPuzzle);
  s[80] = static_cast<char>('1' + k % 9);
  s[79] = static_cast<char>('1' + (k / 9) % 9);
  return s;
}

// The editor as the dialog sees it: answers with a fixed puzzle.
struct EditorAnswer {
  bool ok = true;
  std::string board;
  bool editMode = false;
  int32_t editIndex = -1;
};
struct FakeEditor : OwnPuzzleEditor {
  explicit FakeEditor(EditorAnswer a) : answer(std::move(a)) {}
  EditorAnswer answer;
  bool Execute() override { return answer.ok; }
  std::string Board() const override { return answer.board; }
  bool EditMode() const override { return answer.editMode; }
  int32_t EditIndex() const override { return answer.editIndex; }
};

class SamplesDlgTest : public ::testing::Test {
 protected:
  SamplesDlgTest() {
    QPixmap texture(16, 16);
    texture.fill(QColor(120, 80, 40));
    bkgnd_ = texture;
  }

  std::unique_ptr<TGetSampleDlg> Make() {
    SamplesGameAccess game;
    game.GetSudokuNumber = [this] { return gameNumber_; };
    game.SetSudokuNumber = [this](int32_t n) { gameNumber_ = n; };
    game.RunAfterAutoRun = [this](std::function<void()> change) {
      if (running_)
        afterAutoRun_.push_back(std::move(change));
      else
        change();
    };
    SamplesDlgContext c{store_,
                        g_,
                        writeProtected_,
                        engine_,
                        hint_,
                        bkgnd_,
                        "2.0",
                        kHall,
                        game,
                        [this](QWidget*, SamplesListAccess& list, bool edit) {
                          auto e = std::make_unique<FakeEditor>(editor_);
                          editorSawEdit_ = edit;
                          editorSawIndex_ = list.ItemIndex();
                          return e;
                        },
                        [this](const std::exception& e) { errors_.push_back(e.what()); },
                        [this](TextId id) {
                          questions_.push_back(id);
                          return yes_;
                        },
                        {}};
    return std::make_unique<TGetSampleDlg>(std::move(c));
  }
  void StoreOwn(int count) {
    for (int k = 1; k <= count; ++k)
      store_.WriteString(kSamplesKey, SampleValueName(static_cast<uint32_t>(k)), Own(k));
  }

  bool app_ = (test::QtApp(), true);  // before any picture
  test::TempDir dir_;
  SettingsStore store_{dir_.Path() + "/registry.reg"};
  GameState g_;
  HeadlessPlatform platform_{1};
  Engine engine_{g_, platform_, nullptr};
  bool hint_ = false;
  bool writeProtected_ = false;
  QPixmap bkgnd_;
  EditorAnswer editor_;
  bool editorSawEdit_ = false;
  int32_t editorSawIndex_ = -2;
  int32_t gameNumber_ = 0;
  bool running_ = false;
  bool yes_ = true;
  std::vector<std::function<void()>> afterAutoRun_;
  std::vector<std::string> errors_;
  std::vector<TextId> questions_;
};

TEST_F(SamplesDlgTest, ChoosesABuiltInPuzzleInAVariant) {
  auto dlg = Make();
  dlg->show();
  ASSERT_EQ(dlg->List().BuiltinCount(), 80);
  EXPECT_EQ(dlg->width(), TGetSampleDlg::kClientWidth);
  EXPECT_FALSE(dlg->Button_Reset->isEnabled());
  EXPECT_FALSE(dlg->Button_Delete->isEnabled());  // a built-in entry is selected
  EXPECT_TRUE(dlg->Button_Print->isEnabled());

  QListView* list = dlg->ListBox_Sudoku;
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualRect(list->model()->index(4, 0)).center());
  dlg->TrackBar_Direction->setValue(2);
  dlg->TrackBar_NumShift->setValue(1);
  const std::string expected =
      TransformSudoku(LoadStr(TextIdAt(TextId::FirstBuiltInPuzzle, 4)), 1, 2);
  EXPECT_EQ(dlg->GetSelectedSample(), expected);
  EXPECT_EQ(dlg->GetSelectedSampleNumber(), "5.3.2");
  EXPECT_EQ(dlg->Label_RNumber->text(), "5.3.2");
  EXPECT_EQ(dlg->Label_Fields->text().toInt(),
            CountGivens(LoadStr(TextIdAt(TextId::FirstBuiltInPuzzle, 4))));
  EXPECT_GT(dlg->Label_Steps->text().toInt(), 0);
  QTest::mouseClick(dlg->OKBtn, Qt::LeftButton);
  EXPECT_EQ(dlg->result(), QDialog::Accepted);
  // No own puzzles: the list's key is gone after closing.
  EXPECT_FALSE(store_.KeyExists(kSamplesKey));
}

TEST_F(SamplesDlgTest, WithNoCurrentEntryTheInfoShowsNoGivens) {
  auto dlg = Make();
  dlg->SelectSample(-1, false);
  EXPECT_EQ(dlg->Label_Fields->text(), "0");
  EXPECT_EQ(dlg->Label_RNumber->text(), "");
  EXPECT_EQ(dlg->Label_Steps->text(), "");
}

// 0 lies at the top of both sliders; each key moves the thumb the way it points.
TEST_F(SamplesDlgTest, SliderKeysMoveTheThumbTheWayTheyPoint) {
  auto dlg = Make();
  dlg->show();
  struct Case {
    Qt::Key key;
    int direction;  // +1 down, -1 up
  } const cases[] = {{Qt::Key_Down, 1},    {Qt::Key_Up, -1},   {Qt::Key_PageDown, 1},
                     {Qt::Key_PageUp, -1}, {Qt::Key_Right, 1}, {Qt::Key_Left, -1},
                     {Qt::Key_End, 1},     {Qt::Key_Home, -1}};
  for (QSlider* slider : {dlg->TrackBar_Direction, dlg->TrackBar_NumShift}) {
    const auto thumbTop = [slider] {
      QStyleOptionSlider opt;
      opt.initFrom(slider);
      opt.orientation = slider->orientation();
      opt.minimum = slider->minimum();
      opt.maximum = slider->maximum();
      opt.sliderPosition = slider->sliderPosition();
      opt.sliderValue = slider->value();
      // As the slider draws itself: a vertical one counts upwards unless inverted.
      opt.upsideDown = !slider->invertedAppearance();
      opt.tickPosition = slider->tickPosition();
      opt.subControls = QStyle::SC_SliderHandle;
      return slider->style()
          ->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, slider)
          .top();
    };
    slider->setValue(0);
    const int topAtZero = thumbTop();
    slider->setValue(slider->maximum());
    EXPECT_GT(thumbTop(), topAtZero) << "the greatest value lies at the bottom";
    for (const Case& c : cases) {
      SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
      slider->setValue(slider->maximum() / 2);
      const int before = slider->value();
      const int top = thumbTop();
      QTest::keyClick(slider, c.key);
      EXPECT_EQ(slider->value() > before ? 1 : -1, c.direction);
      EXPECT_EQ(thumbTop() > top ? 1 : -1, c.direction);
    }
  }
}

TEST_F(SamplesDlgTest, ThumbnailGeometry) {
  auto dlg = Make();
  const std::string puzzle = LoadStr(TextId::FirstBuiltInPuzzle);
  QImage image(159, 159, QImage::Format_RGB32);
  {
    QPainter p(&image);
    dlg->DrawSudokuItem(p, puzzle, image.size(), false, {0, 0});
  }
  EXPECT_EQ(image.pixelColor(1, 1), QColor(204, 204, 204));
  EXPECT_EQ(image.pixelColor(10, 4), QColor(120, 80, 40));  // the texture inside the frame
  // Cell r, c at left bc*50+6+cc*16, top br*50+6+cr*16; a given's inside is light red.
  for (int cell = 0; cell < 81; ++cell) {
    const int r = cell / 9, c = cell % 9;
    const int x = c / 3 * 50 + 6 + c % 3 * 16 + 2, y = r / 3 * 50 + 6 + r % 3 * 16 + 2;
    const bool given = puzzle[static_cast<size_t>(cell)] != '0';
    EXPECT_EQ(image.pixelColor(x, y) == QColor(255, 204, 204), given) << cell;
  }
  {
    QPainter p(&image);
    dlg->DrawSudokuItem(p, puzzle, image.size(), true, {0, 0});
  }
  EXPECT_EQ(image.pixelColor(1, 1), QApplication::palette().color(QPalette::Highlight));
}

TEST_F(SamplesDlgTest, NewAndEditedPuzzlesGoWhereTheEditorSays) {
  StoreOwn(2);
  auto dlg = Make();
  ASSERT_EQ(dlg->List().Count(), 82);
  EXPECT_TRUE(dlg->Button_Reset->isEnabled());

  // Edit mode on own entry 81: replaced.
  dlg->SelectSample(80, true);
  EXPECT_TRUE(dlg->Button_Edit->isEnabled());
  editor_ = {true, Own(30), true, 80};
  dlg->Button_Edit->click();
  EXPECT_TRUE(editorSawEdit_);
  EXPECT_EQ(editorSawIndex_, 80);
  EXPECT_EQ(dlg->List().Entries()[80], Own(30));
  EXPECT_EQ(dlg->List().Count(), 82);

  // An edit that ended up with no own entry, and a new one: both appended.
  editor_ = {true, Own(31), true, 3};
  dlg->Button_UserDefClick(true);
  editor_ = {true, Own(32), false, -1};
  dlg->Button_UserDef->click();
  EXPECT_FALSE(editorSawEdit_);
  EXPECT_EQ(dlg->List().Count(), 84);
  EXPECT_EQ(dlg->ItemIndex(), 83);
  // The duplicate index answers for the grown list.
  int32_t index = -1, givens = 0;
  EXPECT_FALSE(dlg->Entries().NotInList(Own(32), false, index, givens));
  EXPECT_EQ(index, 83);

  // Cancelled editor: nothing changes.
  editor_ = {false, Own(33), false, -1};
  dlg->Button_UserDef->click();
  EXPECT_EQ(dlg->List().Count(), 84);

  // Cancel stores the list too.
  QTest::mouseClick(dlg->CancelBtn, Qt::LeftButton);
  EXPECT_EQ(dlg->result(), 2);
  EXPECT_EQ(ReadOwnPuzzles(store_).Puzzles,
            (std::vector<std::string>{Own(30), Own(2), Own(31), Own(32)}));
}

TEST_F(SamplesDlgTest, DeleteRenumbersTheGameAndTheHallOfFame) {
  StoreOwn(6);  // numbers 81..86
  for (const char* name : {"82", "83", "84", "85", "86"})
    store_.WriteBinary(kHall, name, std::vector<uint8_t>(240, static_cast<uint8_t>(name[1])));
  gameNumber_ = 85;
  auto dlg = Make();
  dlg->SelectSample(81, true);
  dlg->SelectSample(83, true);  // 82 and 84, with built-in 1
  EXPECT_FALSE(dlg->Button_Delete->isEnabled());
  dlg->Action_DeleteSudoku->trigger();  // the Del key works whatever the button shows
  EXPECT_EQ(questions_, std::vector<TextId>{TextId::ConfirmDeleteSelectedOwnPuzzles});
  EXPECT_EQ(dlg->List().Count(), 84);
  EXPECT_EQ(gameNumber_, 83);
  EXPECT_FALSE(store_.ValueExists(kHall, "85"));
  EXPECT_EQ(store_.ReadBinary(kHall, "82"), std::vector<uint8_t>(240, '3'));
  EXPECT_EQ(store_.ReadBinary(kHall, "84"), std::vector<uint8_t>(240, '6'));
  dlg->show();
  dlg->close();  // the close box stores as well
  EXPECT_EQ(ReadOwnPuzzles(store_).Puzzles,
            (std::vector<std::string>{Own(1), Own(3), Own(5), Own(6)}));
}

TEST_F(SamplesDlgTest, ChangesToTheGameWaitForARunningSolver) {
  StoreOwn(3);
  gameNumber_ = 83;
  running_ = true;
  auto dlg = Make();
  yes_ = false;
  dlg->Button_ResetClick();
  EXPECT_EQ(dlg->List().Count(), 83);  // No: nothing happens
  yes_ = true;
  dlg->Button_ResetClick();
  EXPECT_EQ(dlg->List().Count(), 80);
  EXPECT_FALSE(dlg->Button_Reset->isEnabled());
  EXPECT_EQ(gameNumber_, 83);  // the run still has the board
  ASSERT_EQ(afterAutoRun_.size(), 1u);
  afterAutoRun_.front()();
  EXPECT_EQ(gameNumber_, 0);
}

TEST_F(SamplesDlgTest, AStoredValueOfTheWrongTypeIsAReadErrorAndTheListStaysAsStored) {
  StoreOwn(3);
  store_.WriteInteger(kSamplesKey, SampleValueName(2), 7);
  try {
    Make();
    ADD_FAILURE() << "the dialog opened";
  } catch (const RegistryError& e) {
    EXPECT_STREQ(e.what(), "Ungültiger Datentyp für 'Sudoku 2'");
  }
  // No dialog was left to store the list without its own puzzles when it closed.
  EXPECT_EQ(store_.ReadString(kSamplesKey, SampleValueName(1)), Own(1));
  EXPECT_EQ(store_.ReadInteger(kSamplesKey, SampleValueName(2)), 7);
  EXPECT_EQ(store_.ReadString(kSamplesKey, SampleValueName(3)), Own(3));
}

TEST_F(SamplesDlgTest, WriteProtectStoresNothing) {
  StoreOwn(2);
  writeProtected_ = true;
  auto dlg = Make();
  dlg->Button_ResetClick();
  dlg->accept();
  EXPECT_EQ(ReadOwnPuzzles(store_).Puzzles.size(), 2u);
}

// The dialog as the player sees it, on the first entry and on an own entry with both sliders
// moved: the controls, their texts and places, the Tab order, the shortcuts and the pixels.
TEST_F(SamplesDlgTest, LooksAsItsGoldenFile) {
  namespace snap = test::form_snapshot;
  bkgnd_ = snap::PatternTexture();
  StoreOwn(1);
  auto dlg = Make();
  dlg->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get())) << "the window was not shown";
  QStringList lines{snap::Describe(*dlg, "first")};
  dlg->SelectSample(80, true);
  dlg->TrackBar_Direction->setValue(2);
  dlg->TrackBar_NumShift->setValue(1);
  lines << snap::Describe(*dlg, "own");
  snap::ExpectGolden(NB_GOLDEN_DIR "/samples_dlg.txt", lines.join('\n'));
}

}  // namespace
}  // namespace nb
