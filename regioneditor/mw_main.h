// The region editor's main window: loading a picture or a project, the region and point
// commands, the display update and the settings.
#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>
#include <optional>

#include "regioneditor/file_dialogs.h"
#include "regioneditor/reg_var_collection.h"
#include "regioneditor/region_model.h"

namespace Ui {
class TMainForm;
}
namespace nb {
class SettingsStore;
}
class QAbstractButton;
class QMouseEvent;
class QWindow;

namespace mw {

class TBitmapForm;
class TCursorForm;

// The point list box holds only a count and asks for each visible item's text.
class PointListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit PointListModel(std::function<QString(int)> text, QObject* parent = nullptr)
      : QAbstractListModel(parent), text_(std::move(text)) {}
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : count_;
  }
  QVariant data(const QModelIndex& index, int role) const override;
  int Count() const { return count_; }
  void SetCount(int count);
  void Repaint();

 private:
  std::function<QString(int)> text_;
  int count_ = 0;
};

class TMainForm : public QWidget, private CoordListObserver {
  Q_OBJECT

 public:
  explicit TMainForm(nb::SettingsStore& store, QWidget* parent = nullptr);
  ~TMainForm() override;

  // The other two windows, created after this one.
  void SetBitmapForm(TBitmapForm* form) { bitmapForm_ = form; }
  void SetCursorForm(TCursorForm* form) { cursorForm_ = form; }

  Ui::TMainForm& Controls() const { return *ui_; }
  // Chooses the file of a dialog; tests replace the dialog.
  std::function<QString(const FileDialogSetup&)> FileChooser;
  // Chooses the background colour; tests replace the colour dialog. None: cancelled.
  std::function<std::optional<QColor>(QColor current)> ColorChooser;
  // Sounds when an edit is refused; the system beep unless a test replaces it.
  std::function<void()> Beep;

  // ---- Queries ----
  int32_t SelectedRegionIndex() const;
  int32_t SelectedPointIndex() const;
  bool GetSelectedPoint(TRegionPoint& p) const;
  bool HasPicture() const;
  int PointListCount() const { return pointModel_->Count(); }
  QString PointListText(int index) const { return ListBox_PolygonData(index); }
  const TRegionList& Regions() const { return regions_; }
  const TCoordList* CurrentRegion() const { return currentRegion_; }
  // The first point of the current region; none without a region or a point.
  std::optional<TRegionPoint> CurrentRegionStart() const;
  const QImage* Picture() const { return pictureBitmap_; }
  const QString& BitmapFileName() const { return bitmapFileName_; }
  bool InAddMouseMode() const { return addByMouse_; }
  bool InMoveMouseMode() const { return moveByMouse_; }
  bool IsDragging() const { return dragging_; }
  bool IsStepping() const { return stepping_; }

  // ---- Operations ----
  void SetCurrentRegion(TCoordList* r);
  void RefreshPointList();
  void SelectRegion(int32_t i);
  void SelectPoint(int32_t i);
  void SetSelectedPoint(TRegionPoint p);
  void InsertPointAfterSelection(TRegionPoint p);
  // Shifts every point of the current region; coordinates wrap at 16 bits.
  void MoveCurrentRegion(int16_t dx, int16_t dy);
  // False, with a beep and nothing changed, when the project would outgrow a skin's limits.
  bool InsertRegion(std::unique_ptr<TCoordList> r);
  bool RefuseGrowth(bool allowed);
  void RenumberRegions();
  void ClearAll();
  void UpdateDisplay(bool show);
  void UpdateControls();
  void UpdateCursorVisibility();
  void OpenBitmapFile(const QString& name);
  QColor GetBkgndColor() const;
  void SetBkgndColor(QColor c);
  void ReadSettings();
  void WriteSettings();

  // ---- Event handlers ----
  void FormActivate();
  void Button_OpenBitmapClick();
  void Button_StoreRCClick();
  void Button_LoadProjectClick();
  void Button_StoreProjectClick();
  void ComboBox_RegionObjectsChange();
  void Button_AddSubRegionClick(QAbstractButton* sender);
  void Button_DelRegionClick();
  void ListBox_PolygonClick();
  QString ListBox_PolygonData(int index) const;
  void SpinEdit_XYChange();
  void Button_AddPointClick();
  void Button_DelPointClick();
  void Button_UpClick();
  void Button_DownClick();
  void CheckBox_ShowCursorClick();
  void SpinEdit_ShadowChange();
  void SpinEdit_CrossHairChange();
  // True when the key was consumed.
  bool FormKeyPress(int key);
  void Button_CloseClick();
  void Button_HelpClick();
  void Button_CloneClick();
  void Button_MoveRgnClick();
  void Button_BkgndColorClick();
  void Shape_BkgndMouseDown() { Button_BkgndColorClick(); }

  // ---- Mouse modes and the application-wide hook ----
  void Button_AddMouseClick();
  void Button_MoveMouseClick();
  void EnterMouseMode();
  void LeaveMouseMode();
  void SetDragging(bool v);
  // Every mouse event of the program, once, at the window it reaches: true when it is
  // consumed.
  bool AppMessage(QWindow* receiver, const QMouseEvent& e);

 signals:
  void Closed();

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void Notify(const TCoordList& list) override;
  void ApplyRegionSelection();
  void LoadXY(int32_t x, int32_t y);
  void PlaceCrosshair(TRegionPoint p);
  void SelectPointItem(int32_t i);
  QString ChooseFile(const FileDialogSetup& setup);
  void ConnectControls();
  bool MouseAddMode(const QMouseEvent& e);
  bool MouseMoveMode(const QMouseEvent& e, QPoint pos);
  bool NormalMode(QWindow* receiver, const QMouseEvent& e);
  TRegionPoint PanelPoint(QPoint global) const;

  bool busy_ = false;
  bool addByMouse_ = false;
  bool moveByMouse_ = false;
  bool stepping_ = false;
  bool activated_ = false;
  bool dragging_ = false;
  QImage* pictureBitmap_ = nullptr;
  TRegionList regions_;
  TCoordList* currentRegion_ = nullptr;
  int32_t savedWidth_ = 0;
  int32_t savedHeight_ = 0;
  QPoint dragOrigin_;
  QPoint dragPoint_;
  QString bitmapFileName_;
  TRegVarCollection regVars_;

  std::unique_ptr<Ui::TMainForm> ui_;
  PointListModel* pointModel_ = nullptr;
  // The shown window that holds the server's keyboard grab in a mouse mode.
  QPointer<QWindow> keyWindow_;
  TBitmapForm* bitmapForm_ = nullptr;
  TCursorForm* cursorForm_ = nullptr;
};

}  // namespace mw
