// TUserDefDlg ("Benutzerdefiniertes Sudoku"): where the player types in or generates an own
// puzzle for the samples list. The samples dialog creates it with its list and the edit flag,
// shows it modally and, on OK, takes Board().
#pragma once

#include <QImage>
#include <QPixmap>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "collection/editor/user_def_editor.h"
#include "foundation/nb_ok_cancel_dlg.h"

class QFrame;
class QLabel;
class QRadioButton;
class QSlider;
class QStatusBar;
class QWidget;

namespace Ui {
class TUserDefDlg;
}

namespace nb {

class NbRegistry;

// What the editor takes from the program around it.
struct UserDefDlgEnv {
  const bool& GlobalShowHint;
  const QPixmap& BkgndImage;
  Engine& GameEngine;
  NbRegistry& Registry;
  // The four LEDs in image-list order (bitmaps kBitmapFirstLed..); the colour of each one's
  // bottom-left pixel is transparent.
  std::array<QImage, 4> Leds;
  std::function<void()> Beep;
  // Unset: the keyboard's Shift state.
  std::function<bool()> ShiftDown;
};

class TUserDefDlg : public TOKCancelDlg, private UserDefHost, private ReducerProgress {
  Q_OBJECT

 public:
  TUserDefDlg(QWidget* owner, const UserDefList& list, bool edit, const UserDefDlgEnv& env);
  // FormDestroy: stores the optimisation choice as "LastAutoMode".
  ~TUserDefDlg() override;

  // The puzzle as 81 characters, '0' empty: what the caller takes after OK.
  const std::string& Board() const { return editor_->Board(); }
  UserDefEditor& Editor() { return *editor_; }
  bool EditMode() const { return editor_->EditMode(); }
  int32_t EditIndex() const { return editor_->EditIndex(); }
  bool NoTimeLimit() const { return noTimeLimit_; }
  bool Running() const { return running_; }

  void SetAutoCreate(bool on);
  int GetOptimizeTarget() const;
  void SetOptimizeTarget(int v);

  // The form's components, under their form names.
  QFrame* Panel_Sudoku = nullptr;
  QWidget* PaintBox_Sudoku = nullptr;
  QFrame* Bevel_TrackBar = nullptr;
  QLabel* Label_BesteMoeglichkeit = nullptr;
  QSlider* TrackBar = nullptr;
  QFrame* Panel_AutoMode = nullptr;
  QRadioButton* RadioButton_Optimal = nullptr;
  QRadioButton* RadioButton_MinFields = nullptr;
  QRadioButton* RadioButton_MaxSteps = nullptr;
  QPushButton* Button_AutoCreate = nullptr;
  QPushButton* Button_Clear = nullptr;
  QPushButton* Button_Swap = nullptr;
  QLabel* Image_Red = nullptr;
  QLabel* Image_Green = nullptr;
  QStatusBar* StatusBar = nullptr;
  std::array<QLabel*, 3> StatusPanels{};

  // The cell rectangle of column C, row R in the grid's coordinates.
  static QRect CellRect(int c, int r);

 public slots:
  void reject() override;
  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // UserDefHost
  void Beep() override;
  void SetListItem(int32_t item) override;
  void Changed() override;
  // ReducerProgress
  void ShowBest(int32_t givens, int32_t steps) override;

  void FormCreate();
  void ConnectHandlers();
  void PaintBox_SudokuPaint();
  void PaintBox_SudokuClick(QPoint pos);
  void TrackBarChange();
  void Button_AutoCreateClick() { SetAutoCreate(!editor_->AutoCreate()); }
  void Button_ClearClick();
  void Button_SwapClick();
  void RadioButton_OptimalClick();
  bool AppMessage(QObject* watched, QEvent* event);
  bool ShiftHeld() const;
  void RunAutomatic();
  void FitHeight(bool on);

  std::unique_ptr<Ui::TUserDefDlg> ui_;
  UserDefDlgEnv env_;
  std::unique_ptr<UserDefEditor> editor_;
  std::array<QPixmap, 4> leds_;
  bool noTimeLimit_ = false;
  bool running_ = false;
  bool closing_ = false;
};

}  // namespace nb
