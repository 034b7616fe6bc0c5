// The region editor's main window: its controls show the editing session (the region list, the
// point list, X and Y) and hand the user's choices to it. Its parts: the picture display, the
// file commands, the mouse modes and the settings.
#pragma once

#include <QWidget>

#include <memory>

#include "regioneditor/edit_session.h"

namespace Ui {
class TMainForm;
}
namespace nb {
class SettingsStore;
}
class QAbstractButton;

namespace mw {

class MainFormSettings;
class MaskwrightFiles;
class MouseModes;
class PictureDisplay;
class PointListModel;

class TMainForm : public QWidget, private CoordListObserver {
  Q_OBJECT

 public:
  explicit TMainForm(nb::SettingsStore& store, QWidget* parent = nullptr);
  ~TMainForm() override;

  Ui::TMainForm& Controls() const { return *ui_; }
  EditSession& Session() { return session_; }
  PictureDisplay& Display() const { return *display_; }
  MaskwrightFiles& Files() const { return *files_; }
  MouseModes& Mouse() const { return *mouse_; }

  // ---- Showing the session ----
  // The session's choice made and shown: region I (or none) with its first point, point I.
  void SelectRegion(int32_t i);
  void SelectPoint(int32_t i);
  // P inserted behind the selected point, selected and shown; a beep when refused.
  void InsertPointAfterSelection(TRegionPoint p);
  // X, Y and the crosshair show the selected point; loading X and Y never writes back.
  void LoadSelectedPoint();
  // The region list shows every region's caption and the current region.
  void ShowRegions();
  void ClearAll();
  void UpdateDisplay(bool show);
  // The enabling rule, then the crosshair rule.
  void UpdateControls();

  // ---- Event handlers ----
  void FormActivate();
  // The entry the user chose.
  void ComboBox_RegionObjectsChange(int32_t index);
  void Button_AddSubRegionClick(QAbstractButton* sender);
  void Button_DelRegionClick();
  // The row the user made current with the mouse or a key.
  void ListBox_PolygonClick(int32_t row);
  void SpinEdit_XYChange();
  void Button_AddPointClick();
  void Button_DelPointClick();
  void Button_UpClick();
  void Button_DownClick();
  void CheckBox_ShowCursorClick();
  // True when the key was consumed.
  bool FormKeyPress(int key);
  void Button_CloneClick();
  void Button_MoveRgnClick();

 signals:
  void Closed();

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void Notify(const TCoordList& list) override;
  void ConnectControls();
  // The point list shows the current region's points and the selected one.
  void ShowPointList();
  // The selected point shown everywhere, the mask built again, the controls enabled.
  void ShowSelectedPoint();
  // A new region shown as current; false, with a beep when refused.
  bool ShowNewRegion(EditResult result);

  // Set while the editor itself changes its lists, selections and edits, so their change
  // events do not run the user's handlers.
  bool busy_ = false;
  EditSession session_;
  std::unique_ptr<Ui::TMainForm> ui_;
  PointListModel* pointModel_ = nullptr;
  std::unique_ptr<PictureDisplay> display_;
  std::unique_ptr<MaskwrightFiles> files_;
  std::unique_ptr<MouseModes> mouse_;
  std::unique_ptr<MainFormSettings> settings_;
};

}  // namespace mw
