// TGetSampleDlg ("Beispiele"): the built-in and own puzzles as a list of thumbnails, two sliders
// that turn every entry into any of its 72 variants, and the commands for own puzzles. The own
// list is stored whenever the dialog closes, however it closes.
#pragma once

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "collection/print/print_jobs.h"
#include "collection/samples/sample_list.h"
#include "foundation/nb_ok_cancel_dlg.h"
#include "resources/text_ids.h"

class QAction;
class QLabel;
class QListView;
class QPushButton;
class QSlider;

namespace Ui {
class TGetSampleDlg;
}

namespace nb {

class Engine;
class SettingsStore;
struct GameState;

// What the own-puzzle editor sees of the list: it compares its puzzle with the entries and may
// move the current entry while it runs.
class SamplesListAccess {
 public:
  virtual ~SamplesListAccess() = default;
  virtual const PuzzleIndex& Entries() const = 0;
  virtual int32_t BuiltinCount() const = 0;
  virtual int32_t ItemIndex() const = 0;
  virtual void SelectSample(int32_t index, bool select) = 0;
};

// The own-puzzle editor as the dialog runs it.
class OwnPuzzleEditor {
 public:
  virtual ~OwnPuzzleEditor() = default;
  // True on OK.
  virtual bool Execute() = 0;
  // The 81-character puzzle text.
  virtual std::string Board() const = 0;
  // Whether it ran on an existing entry, and which.
  virtual bool EditMode() const = 0;
  virtual int32_t EditIndex() const = 0;
};
using OwnPuzzleEditorFactory = std::function<std::unique_ptr<OwnPuzzleEditor>(
    QWidget* owner, SamplesListAccess& list, bool edit)>;

// The current game of the main window, as far as the list commands renumber it.
struct SamplesGameAccess {
  std::function<int32_t()> GetSudokuNumber;
  // 0 empties the playground without asking.
  std::function<void(int32_t)> SetSudokuNumber;
  // Runs Change on the game now, or once a running automatic run has stopped.
  std::function<void(std::function<void()>)> RunAfterAutoRun;
};

struct SamplesDlgContext {
  SettingsStore& Store;
  GameState& State;
  // All settings were deleted: the list is stored no more.
  bool WriteProtected;
  Engine& GameEngine;
  const bool& GlobalShowHint;
  QPixmap BkgndImage;
  std::string Version;
  std::string HallOfFameKey;
  SamplesGameAccess Game;
  OwnPuzzleEditorFactory Editor;
  // Shows a failure in the application's error box.
  std::function<void(const std::exception&)> ShowError;
  // A yes/no question by text number; True for yes. Empty: the message dialog.
  std::function<bool(TextId)> ConfirmYesNo;
  // The list print; empty: the print dialogs.
  std::function<void(QWidget*, const std::vector<ListPrintEntry>&)> Print;
};

class TGetSampleDlg;

// The list's rows: one per entry; the delegate draws them.
class SamplesModel : public QAbstractListModel {
 public:
  explicit SamplesModel(TGetSampleDlg& dlg) : dlg_(dlg) {}
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  void Appended(int row) {
    beginInsertRows({}, row, row);
    endInsertRows();
  }
  void Changed(int row) { emit dataChanged(index(row), index(row)); }

 private:
  TGetSampleDlg& dlg_;
};

class ThumbnailDelegate : public QStyledItemDelegate {
 public:
  explicit ThumbnailDelegate(TGetSampleDlg& dlg) : dlg_(dlg) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  TGetSampleDlg& dlg_;
};

class TGetSampleDlg : public TOKCancelDlg, public SamplesListAccess {
  Q_OBJECT

 public:
  static constexpr int kItemHeight = 159;
  static constexpr int kColumns = 5;
  static constexpr int kClientWidth = 845;

  // Throws RegistryError when the own list cannot be read; nothing is stored then.
  explicit TGetSampleDlg(SamplesDlgContext context, QWidget* parent = nullptr);
  ~TGetSampleDlg() override;

  void LoadSampleList();
  std::string GetTransformedSample(int32_t index) const;
  std::string GetSampleNumber(int32_t index) const;
  std::string GetSelectedSample() const { return GetTransformedSample(list_.ItemIndex()); }
  std::string GetSelectedSampleNumber() const { return GetSampleNumber(list_.ItemIndex()); }
  void UpdateSampleInfo();
  // Draws one thumbnail of Puzzle into a picture of Size.
  void DrawSudokuItem(QPainter& canvas, const std::string& puzzle, QSize size, bool selected,
                      QPoint tileOrigin) const;

  // SamplesListAccess
  const PuzzleIndex& Entries() const override { return list_.Entries(); }
  int32_t BuiltinCount() const override { return list_.BuiltinCount(); }
  int32_t ItemIndex() const override { return list_.ItemIndex(); }
  void SelectSample(int32_t index, bool select) override;

  const SampleList& List() const { return list_; }

  // The components.
  QListView* ListBox_Sudoku = nullptr;
  QWidget* Panel_Modify = nullptr;
  TBackground* Background_Modify = nullptr;
  QSlider* TrackBar_Direction = nullptr;
  QSlider* TrackBar_NumShift = nullptr;
  QLabel* Label_Direction = nullptr;
  QLabel* Label_NumShift = nullptr;
  QPushButton* Button_UserDef = nullptr;
  QPushButton* Button_Reset = nullptr;
  QPushButton* Button_Delete = nullptr;
  QPushButton* Button_Edit = nullptr;
  QPushButton* Button_Print = nullptr;
  QLabel* Label_RNumberCaption = nullptr;
  QLabel* Label_RNumber = nullptr;
  QLabel* Label_FieldsCaption = nullptr;
  QLabel* Label_Fields = nullptr;
  QLabel* Label_StepsCaption = nullptr;
  QLabel* Label_Steps = nullptr;
  QAction* Action_DeleteSudoku = nullptr;
  QAction* Action_EditSudoku = nullptr;
  QAction* Action_UserDef = nullptr;
  QAction* Action_Reset = nullptr;

  // The handlers.
  void ListBox_SudokuClick();
  void TrackBar_ModifyChange();
  void Button_UserDefClick(bool edit);
  void Button_ResetClick();
  void Button_DeleteClick();
  void Button_PrintClick();
  // Stores the own list; every way of closing comes here.
  void OKBtnClick();

 public slots:
  void done(int result) override;

 private:
  void UpdateControls();
  // The view's selection and current row from the list's.
  void ShowSelection();
  void SelectionChanged();
  bool Confirm(TextId text);

  std::unique_ptr<Ui::TGetSampleDlg> ui_;
  SamplesDlgContext c_;
  SampleList list_;
  SamplesModel* model_ = nullptr;
  bool syncing_ = false;
  bool stored_ = false;
};

}  // namespace nb
