// The options window: a small borderless pop-up over the main window with the solver's
// speed, the warning level, the status window's boxes, the window position, hints and the
// candidate layout, and a pane that unfolds the list of skins beside the program. Each
// control changes the game at once; its value is stored only once the window exists.
#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/types.h"
#include "foundation/option_settings.h"
#include "foundation/option_writes.h"
#include "game/window/skin_list.h"

class QAbstractButton;
class QModelIndex;

namespace Ui {
class TOptionWnd;
}

namespace nb {

class NbRegistry;
struct GameState;
class SkinListModel;

// What the options window needs of the main window.
class OptionWndOwner {
 public:
  virtual ~OptionWndOwner() = default;
  virtual QRect MainWindowGeometry() const = 0;
  // The Options button's rectangle in the main window.
  virtual TRect ElementRect(int32_t index) const = 0;
  virtual QSize ScreenSize() const = 0;
  virtual QString ProgramDir() const = 0;
  virtual std::string ReadLastSkinName() = 0;
  // False when the skin failed: the error was shown and the built-in skin loaded.
  virtual bool LoadSkinLibrary(const std::string& name) = 0;
  virtual void RepaintBoard() = 0;
  // The status window while it exists.
  virtual QWidget* StatusWindow() const = 0;
  virtual void CloseMainWindow() = 0;
  virtual void SystemBeep() = 0;
};

// The text under the speed slider for a position and its pause in milliseconds.
QString VelocityLabel(int32_t position, uint32_t delayMs);

class TOptionWnd : public QWidget {
  Q_OBJECT

 public:
  // Creates the window hidden (FormCreate): the controls take the options, which sets the
  // engine's pause from the slider; nothing is written. ApplyWarningLevel is the state word's:
  // its smiley follows the options' warning level.
  TOptionWnd(OptionWndOwner& owner, OptionSettings& options, GameState& g, NbRegistry& registry,
             std::function<void()> applyWarningLevel, QWidget* parent = nullptr);
  ~TOptionWnd() override;

  Ui::TOptionWnd& Form() { return *ui_; }
  bool Initialized() const { return initialized_; }
  const TSkinList& SkinList() const { return skinList_; }
  // The skin pane is unfolded.
  bool SkinPaneShown() const;

  void BitBtn_SkinsClick();
  void Button_CloseClick() { hide(); }
  void ShowSkinPane(bool show, bool reposition);
  void PlaceNearMainWindow();
  void FillSkinList();
  // The row's fill and text colour and text.
  struct RowLook {
    QColor Fill;
    QColor Text;
    QString Caption;
  };
  RowLook SkinRowLook(int row, bool selected) const;

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void FormDeactivate();
  void TrackBar_VelocityChange(int position);
  void CheckBox_WarnungByErrorsClick(QAbstractButton* button);
  void CheckBox_StateWndAutostartClick();
  void CheckBox_StateWndDockingClick();
  void CheckBox_RememberWndPosClick();
  void CheckBox_ShowHintClick();
  void CheckBox_ShowInvNumBlockClick();
  void ListBox_SkinsClick(int row);
  void UpdateDockingEnabled();
  // What the options change in the game and in this window, for the writes.
  OptionTargets Targets(std::function<void()> applyWarningLevel);
  bool ShowStateWnd(bool show);
  // Selects Row without loading its skin.
  void SelectSkinRow(int row);

  std::unique_ptr<Ui::TOptionWnd> ui_;
  OptionWndOwner& owner_;
  OptionSettings& options_;
  GameState& g_;
  // Each option is applied to the running game, then stored; a failed store is shown here
  // and goes no further.
  OptionWrites writes_;
  bool initialized_ = false;
  bool changingStateWnd_ = false;
  bool selectingRow_ = false;
  TSkinList skinList_;
  SkinListModel* model_ = nullptr;
  // On X11 the activation moves to a status window shown from here only after the handler
  // has returned; for a short while afterwards the window takes the activation back instead
  // of hiding.
  QElapsedTimer stateWndChanged_;
};

}  // namespace nb
