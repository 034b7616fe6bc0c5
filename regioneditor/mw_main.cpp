/*
 * Builds the main window and wires each control to a handler. Each handler changes the editing
 * session and then redraws through the Show methods: ShowRegions for the region box, ShowPointList
 * for the list, LoadSelectedPoint for X, Y and the crosshair, and UpdateControls for enabling.
 * busy_ is set while the form changes its own widgets, so the change signals those changes emit
 * return early instead of reaching the handlers. Each signal, activation, mouse press and key
 * press passes through nb::Guarded. The constructor's order matters: the fixed size, then the
 * mouse modes, which record that size, then the first UpdateControls, which calls into them.
 */
#include "regioneditor/mw_main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include <functional>
#include <initializer_list>

#include "base/scoped_value.h"
#include "platform/error_box.h"
#include "platform/form_font.h"
#include "regioneditor/mw_display.h"
#include "regioneditor/mw_files.h"
#include "regioneditor/mw_hilfe.h"
#include "regioneditor/mw_mouse_modes.h"
#include "regioneditor/mw_move_rgn_dlg.h"
#include "regioneditor/mw_point_list.h"
#include "regioneditor/mw_settings.h"
#include "ui_mw_main.h"

// The glyphs sit in a static library, so their resources are registered by hand.
static void InitGlyphResources() {
  // Q_INIT_RESOURCE cannot be expanded inside a namespace, so this helper sits outside mw.
  Q_INIT_RESOURCE(maskwright_glyphs);
}

namespace mw {
namespace {

constexpr int kPointFontPixels = 11;

// Gives the button a normal and a disabled image from the glyph resources; for example
// "region_add" loads ":/maskwright/glyphs/region_add.png" and "region_add_disabled.png".
void SetGlyph(QAbstractButton* button, const char* name) {
  QIcon icon;
  const QString base = QStringLiteral(":/maskwright/glyphs/") + name;
  icon.addFile(base + ".png", {}, QIcon::Normal);
  icon.addFile(base + "_disabled.png", {}, QIcon::Disabled);
  button->setIcon(icon);
}

// The edits show (X, Y); Busy keeps their change handler from writing it back, and is put back
// as it was, since a load can run inside a handler that holds it already.
void LoadXY(Ui::TMainForm& u, bool& busy, int32_t x, int32_t y) {
  const nb::ScopedValue guard(busy, true);
  u.SpinEdit_X->setValue(x);
  u.SpinEdit_Y->setValue(y);
}

}  // namespace

// session_ is handed this form, which is itself a CoordListObserver and so receives Notify.
TMainForm::TMainForm(nb::SettingsStore& store, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      session_(this),
      ui_(new Ui::TMainForm),
      display_(std::make_unique<PictureDisplay>(*this)),
      files_(std::make_unique<MaskwrightFiles>(*this)) {
  ui_->setupUi(this);
  setFont(nb::FormFont());
  setFixedSize(178, 617);
  // Screen-centred until the settings say otherwise.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  move(screen.center() - QPoint(width() / 2, height() / 2));

  // Rows hold no text of their own: each row asks the session for point I's text when it is drawn.
  pointModel_ = new PointListModel(
      [this](int i) { return QString::fromStdString(session_.PointText(i)); }, this);
  ui_->ListBox_Polygon->setModel(pointModel_);
  ui_->ListBox_Polygon->setSelectionMode(QAbstractItemView::SingleSelection);
  // "Courier" at a character height of 11 pixels: the fixed-pitch Liberation Mono.
  QFont mono(QStringLiteral("Liberation Mono"));
  mono.setStyleHint(QFont::TypeWriter);
  mono.setPixelSize(kPointFontPixels);
  ui_->ListBox_Polygon->setFont(mono);

  // The resources must be registered before the SetGlyph calls below can find their files.
  InitGlyphResources();
  SetGlyph(ui_->Button_AddRegion, "region_add");
  SetGlyph(ui_->Button_SubRegion, "region_sub");
  SetGlyph(ui_->Button_DelRegion, "region_delete");
  SetGlyph(ui_->Button_Clone, "region_clone");
  SetGlyph(ui_->Button_MoveRgn, "region_move");
  SetGlyph(ui_->Button_AddPoint, "point_add");
  SetGlyph(ui_->Button_DelPoint, "point_delete");
  SetGlyph(ui_->Button_Up, "point_up");
  SetGlyph(ui_->Button_Down, "point_down");
  SetGlyph(ui_->Button_AddMouse, "mouse_add");
  SetGlyph(ui_->Button_MoveMouse, "mouse_move");

  settings_ = std::make_unique<MainFormSettings>(*this, store);
  // FormCreate: the application-wide hook, before the other windows exist.
  mouse_ = std::make_unique<MouseModes>(*this);
  // Installed after MouseModes' own hook; Qt consults the filter installed last first.
  qApp->installEventFilter(this);

  ConnectControls();
  UpdateControls();
}

TMainForm::~TMainForm() {
  // Removed first, so no event reaches this form's filter while its parts are being torn down.
  qApp->removeEventFilter(this);
  // FormDestroy: the settings, then the regions.
  settings_->WriteIfRead();
  session_.Clear();
}

void TMainForm::ConnectControls() {
  Ui::TMainForm& u = *ui_;
  // Each connection uses this form as its context, so Qt drops it when the form is destroyed, and
  // each handler runs inside nb::Guarded.
  auto on = [this](auto* sender, auto signal, std::function<void()> handler) {
    connect(sender, signal, this, [this, handler] { nb::Guarded(this, handler); });
  };
  on(u.Button_OpenBitmap, &QPushButton::clicked, [this] { files_->Button_OpenBitmapClick(); });
  on(u.Button_StoreRC, &QPushButton::clicked, [this] { files_->Button_StoreRCClick(); });
  on(u.Button_LoadProject, &QPushButton::clicked, [this] { files_->Button_LoadProjectClick(); });
  on(u.Button_StoreProject, &QPushButton::clicked, [this] { files_->Button_StoreProjectClick(); });
  // activated is sent only for the user's choice, not for ShowRegions' setCurrentIndex, so the
  // list can be rebuilt without re-entering the handler.
  connect(u.ComboBox_RegionObjects, &QComboBox::activated, this,
          [this](int i) { nb::Guarded(this, [this, i] { ComboBox_RegionObjectsChange(i); }); });
  // Both buttons share one handler, which reads each button's "Tag" property to tell them apart.
  for (QAbstractButton* b : {static_cast<QAbstractButton*>(u.Button_AddRegion),
                             static_cast<QAbstractButton*>(u.Button_SubRegion)})
    on(b, &QAbstractButton::clicked, [this, b] { Button_AddSubRegionClick(b); });
  on(u.Button_DelRegion, &QToolButton::clicked, [this] { Button_DelRegionClick(); });
  // A mouse press makes its row current before it moves the selection, so the handler takes the
  // row from the press; the selection only ever shows the session's.
  QItemSelectionModel* selection = u.ListBox_Polygon->selectionModel();
  connect(selection, &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& row) {
    // ShowPointList may clear the current index, which sends an invalid row; that row is skipped
    // here.
    if (row.isValid()) nb::Guarded(this, [this, &row] { ListBox_PolygonClick(row.row()); });
  });
  // The cursor keys move the selection before the current row: a new current row is a choice, any
  // other change (Ctrl on the selected row) is undone.
  connect(selection, &QItemSelectionModel::selectionChanged, this, [this, selection] {
    if (busy_) return;
    const QModelIndex current = selection->currentIndex();
    nb::Guarded(this, [this, &current] {
      // Example: Ctrl-clicking selected row 3 leaves row 3 current, which equals the session's
      // selection, so ShowPointList reselects it.
      if (current.isValid() && current.row() != session_.SelectedPointIndex()) {
        ListBox_PolygonClick(current.row());
      } else {
        ShowPointList();
      }
    });
  });
  // LoadXY sets these edits with busy_ held, so only the user's edits reach SpinEdit_XYChange.
  on(u.SpinEdit_X, &QSpinBox::valueChanged, [this] { SpinEdit_XYChange(); });
  on(u.SpinEdit_Y, &QSpinBox::valueChanged, [this] { SpinEdit_XYChange(); });
  on(u.Button_AddPoint, &QToolButton::clicked, [this] { Button_AddPointClick(); });
  on(u.Button_DelPoint, &QToolButton::clicked, [this] { Button_DelPointClick(); });
  on(u.Button_Up, &QToolButton::clicked, [this] { Button_UpClick(); });
  on(u.Button_Down, &QToolButton::clicked, [this] { Button_DownClick(); });
  on(u.CheckBox_ShowCursor, &QCheckBox::toggled, [this] { CheckBox_ShowCursorClick(); });
  on(u.CheckBox_ShowShadow, &QCheckBox::toggled, [this] { display_->SpinEdit_ShadowChange(); });
  on(u.SpinEdit_Shadow, &QSpinBox::valueChanged, [this] { display_->SpinEdit_ShadowChange(); });
  on(u.SpinEdit_CrossHair, &QSpinBox::valueChanged,
     [this] { display_->SpinEdit_CrossHairChange(); });
  on(u.Button_Close, &QPushButton::clicked, [this] { close(); });
  // Modal and on the stack, so the dialog is gone when exec returns.
  on(u.Button_Help, &QPushButton::clicked, [this] { THelpDlg(this).exec(); });
  on(u.Button_Clone, &QToolButton::clicked, [this] { Button_CloneClick(); });
  on(u.Button_MoveRgn, &QToolButton::clicked, [this] { Button_MoveRgnClick(); });
  on(u.Button_BkgndColor, &QPushButton::clicked, [this] { display_->Button_BkgndColorClick(); });
  on(u.Button_AddMouse, &QToolButton::clicked, [this] { mouse_->Button_AddMouseClick(); });
  on(u.Button_MoveMouse, &QToolButton::clicked, [this] { mouse_->Button_MoveMouseClick(); });
}

// ---- Showing the session ----

void TMainForm::Notify(const TCoordList& list) {
  // Acts only for the current region's list, and only when its length changed. The new count is
  // set under busy_, so the selection signals from inserted or removed rows do not run the
  // handlers.
  if (&list == session_.CurrentRegion() && pointModel_->Count() != list.Count()) {
    const nb::ScopedValue busy(busy_, true);
    pointModel_->SetCount(list.Count());
    ui_->ListBox_Polygon->viewport()->update();
  }
}

// Under busy_, so the selection signals sent here return early.
void TMainForm::ShowPointList() {
  const nb::ScopedValue busy(busy_, true);
  // The count is synced first so that index(i) below names an existing row.
  if (pointModel_->Count() != session_.PointCount()) pointModel_->SetCount(session_.PointCount());
  QItemSelectionModel* selection = ui_->ListBox_Polygon->selectionModel();
  const int32_t i = session_.SelectedPointIndex();
  if (i < 0) {
    selection->clearSelection();
    // No selected point clears both the selection and the current row, leaving nothing
    // highlighted.
    selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
  } else {
    const QModelIndex index = pointModel_->index(i);
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    ui_->ListBox_Polygon->scrollTo(index);
  }
}

// Brings the box in line with the session without clearing it. Example: 5 items and 3 regions
// drops items 4 and 3, then rewrites only the captions that differ. 2 items and 4 regions rewrites
// items 0 and 1, then appends 2 and 3 in one call.
void TMainForm::ShowRegions() {
  const nb::ScopedValue busy(busy_, true);
  QComboBox* box = ui_->ComboBox_RegionObjects;
  const int32_t count = session_.Regions().Count();
  while (box->count() > count) box->removeItem(box->count() - 1);
  for (int32_t i = 0; i < box->count(); ++i) {
    const QString caption = QString::fromStdString(session_.Caption(i));
    if (box->itemText(i) != caption) box->setItemText(i, caption);
  }
  QStringList more;
  for (int32_t i = box->count(); i < count; ++i)
    more << QString::fromStdString(session_.Caption(i));
  box->addItems(more);
  // An index of -1, meaning no region, leaves the box showing no entry.
  box->setCurrentIndex(session_.SelectedRegionIndex());
  if (session_.SelectedRegionIndex() < 0) box->update();
}

void TMainForm::LoadSelectedPoint() {
  TRegionPoint p;
  // With no point selected, the crosshair and the edits keep what they showed.
  if (!session_.GetSelectedPoint(p)) return;
  display_->PlaceCrosshair(p);
  // The crosshair goes first; the edits are then loaded under busy_, so they never write back.
  LoadXY(*ui_, busy_, p.x, p.y);
}

void TMainForm::ShowSelectedPoint() {
  ShowPointList();
  // Also with no region left: a deleted or replaced region's shape goes.
  UpdateDisplay(true);
  // With no region, X and Y keep their values; a region without a selected point hides the
  // crosshair and shows 0, 0.
  if (session_.CurrentRegion()) {
    TRegionPoint p;
    const bool selected = session_.GetSelectedPoint(p);
    if (selected) {
      LoadSelectedPoint();
    } else {
      display_->HideCrosshair();
      LoadXY(*ui_, busy_, 0, 0);
    }
  }
  UpdateControls();
}

void TMainForm::SelectRegion(int32_t i) {
  session_.SelectRegion(i);
  ShowRegions();
  ShowSelectedPoint();
}

void TMainForm::SelectPoint(int32_t i) {
  // Nothing is redrawn when the session does not accept index I.
  if (session_.SelectPoint(i)) ShowSelectedPoint();
}

void TMainForm::InsertPointAfterSelection(TRegionPoint p) {
  // Runs only when no other change is in progress, for instance when a mouse click arrives while a
  // handler holds busy_.
  if (busy_) return;
  const nb::ScopedValue busy(busy_, true);
  const EditResult result = session_.InsertPointAfterSelection(p);
  // Any result other than Done or Refused changes nothing shown.
  if (result == EditResult::Refused) display_->Refuse();
  if (result == EditResult::Done) ShowSelectedPoint();
}

bool TMainForm::ShowNewRegion(EditResult result) {
  if (result == EditResult::Refused) display_->Refuse();
  if (result != EditResult::Done) return false;
  ShowRegions();
  ShowSelectedPoint();
  // Focus goes to the add-point button, ready for the new region's first point.
  ui_->Button_AddPoint->setFocus();
  return true;
}

void TMainForm::ClearAll() {
  display_->HidePicture();
  session_.Clear();
  {
    const nb::ScopedValue busy(busy_, true);
    // clear() emits index changes; busy_ keeps them from the handlers.
    ui_->ComboBox_RegionObjects->clear();
  }
  // The session is empty by now, so the list drops to zero rows and X and Y to 0, 0. Enabling is
  // left to the caller, as UpdateDisplay does.
  ShowPointList();
  LoadXY(*ui_, busy_, 0, 0);
}

void TMainForm::UpdateDisplay(bool show) {
  // Draws the mask from every region of the session.
  if (show)
    display_->ShowShape(session_.Regions());
  else
    ClearAll();
  UpdateControls();
}

void TMainForm::UpdateControls() {
  Ui::TMainForm& u = *ui_;
  const bool hasPicture = display_->HasPicture();
  // The three tiers nest: no picture disables all of them; a picture with a region but no point
  // enables the first two groups only.
  const bool regionOK = hasPicture && session_.SelectedRegionIndex() >= 0;
  const bool pointOK = regionOK && session_.SelectedPointIndex() >= 0;
  for (QWidget* w : std::initializer_list<QWidget*>{u.Button_StoreProject, u.Button_StoreRC,
                                                    u.ComboBox_RegionObjects, u.Button_AddRegion,
                                                    u.Button_SubRegion})
    w->setEnabled(hasPicture);
  for (QWidget* w : std::initializer_list<QWidget*>{u.Button_DelRegion, u.ListBox_Polygon,
                                                    u.Button_AddPoint, u.Button_AddMouse})
    w->setEnabled(regionOK);
  for (QWidget* w : std::initializer_list<QWidget*>{u.Button_Clone, u.Button_MoveRgn, u.SpinEdit_X,
                                                    u.SpinEdit_Y, u.Button_DelPoint, u.Button_Up,
                                                    u.Button_Down, u.Button_MoveMouse})
    w->setEnabled(pointOK);
  // The two hiding options mean something only while the crosshair is shown.
  u.CheckBox_HideByAdding->setEnabled(u.CheckBox_ShowCursor->isChecked());
  u.CheckBox_HideByMoving->setEnabled(u.CheckBox_ShowCursor->isChecked());
  mouse_->UpdateCursorVisibility();
}

// ---- Event handlers ----

void TMainForm::FormActivate() {
  // Reached from event() on every window activation; any rule about reading only once lies with
  // ReadOnce.
  settings_->ReadOnce();
}

void TMainForm::ComboBox_RegionObjectsChange(int32_t index) {
  if (busy_) return;
  const nb::ScopedValue busy(busy_, true);
  session_.SelectRegion(index);
  ShowSelectedPoint();
  pointModel_->Repaint();
  // Activation and focus go back to the form after the choice in the box.
  activateWindow();
  setFocus();
}

void TMainForm::Button_AddSubRegionClick(QAbstractButton* sender) {
  // Any Tag other than kKindSub counts as kKindAdd.
  const uint8_t kind = sender->property("Tag").toInt() == kKindSub ? kKindSub : kKindAdd;
  ShowNewRegion(session_.NewRegion(kind));
}

void TMainForm::Button_DelRegionClick() {
  // A refused deletion leaves everything as it is.
  if (!session_.DeleteCurrentRegion()) return;
  ShowRegions();
  ShowSelectedPoint();
  pointModel_->Repaint();
  activateWindow();
  setFocus();
}

void TMainForm::ListBox_PolygonClick(int32_t row) {
  if (busy_) return;
  const nb::ScopedValue busy(busy_, true);
  // ShowPointList runs even when the session rejects the row, so the list snaps back to the
  // session's selection.
  if (session_.SelectPoint(row)) LoadSelectedPoint();
  ShowPointList();
  UpdateControls();
}

void TMainForm::SpinEdit_XYChange() {
  // While stepping, the selection moves to another point, and the edits' change must not be
  // written to it.
  if (busy_ || mouse_->IsStepping()) return;
  const nb::ScopedValue busy(busy_, true);
  const TRegionPoint p = TRegionPoint::FromInts(ui_->SpinEdit_X->value(), ui_->SpinEdit_Y->value());
  // A point the session rejects is neither repainted nor shown.
  if (!session_.SetSelectedPoint(p)) return;
  pointModel_->Repaint();
  ShowSelectedPoint();
}

void TMainForm::Button_AddPointClick() {
  // A new point starts at 0, 0, and focus moves to X so its coordinates can be typed at once.
  InsertPointAfterSelection({0, 0});
  ui_->SpinEdit_X->setFocus();
}

void TMainForm::Button_DelPointClick() {
  if (session_.DeleteSelectedPoint()) ShowSelectedPoint();
}

void TMainForm::Button_UpClick() {
  if (!session_.MoveSelectedPointUp()) return;
  ShowSelectedPoint();
  pointModel_->Repaint();
}

void TMainForm::Button_DownClick() {
  if (!session_.MoveSelectedPointDown()) return;
  ShowSelectedPoint();
  pointModel_->Repaint();
}

void TMainForm::CheckBox_ShowCursorClick() {
  mouse_->UpdateCursorVisibility();
  ui_->CheckBox_HideByMoving->setEnabled(ui_->CheckBox_ShowCursor->isChecked());
  ui_->CheckBox_HideByAdding->setEnabled(ui_->CheckBox_ShowCursor->isChecked());
}

bool TMainForm::FormKeyPress(int key) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // Return adds a point only when the add-point button is enabled, that is, with a picture and a
    // selected region; otherwise the key passes on.
    if (!ui_->Button_AddPoint->isEnabled()) return false;
    Button_AddPointClick();
    return true;
  }
  // Escape acts only in the add-by-mouse mode; any other key is left to the control.
  if (key == Qt::Key_Escape && mouse_->InAddMouseMode()) {
    mouse_->LeaveMouseMode();
    return true;
  }
  return false;
}

void TMainForm::Button_CloneClick() {
  // The clone goes straight into the move dialog, but only when ShowNewRegion shows it.
  if (ShowNewRegion(session_.CloneCurrentRegion())) Button_MoveRgnClick();
}

void TMainForm::Button_MoveRgnClick() {
  TRegionPoint p;
  // The dialog needs a selected point; without one nothing opens.
  if (!session_.GetSelectedPoint(p)) return;
  TMoveRgnDlg dialog(*this);
  // The point is reloaded only on OK; the list is repainted either way.
  if (dialog.exec() == QDialog::Accepted) LoadSelectedPoint();
  pointModel_->Repaint();
}

bool TMainForm::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) nb::Guarded(this, [this] { FormActivate(); });
  // Activation still gets Qt's own handling after FormActivate.
  return QWidget::event(e);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* e) {
  // The hook sees every object of the application; only a press on the background shape is taken,
  // and it goes no further.
  if (e->type() == QEvent::MouseButtonPress && watched == ui_->Shape_Bkgnd) {
    nb::Guarded(this, [this] { display_->Shape_BkgndMouseDown(); });
    return true;
  }
  // Keyboard preview: the window sees its controls' keys first.
  if (e->type() == QEvent::KeyPress && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this) {
    bool consumed = false;
    const int key = static_cast<QKeyEvent*>(e)->key();
    // A consumed key never reaches the focused control: Return in the X edit adds a point instead.
    nb::Guarded(this, [&] { consumed = FormKeyPress(key); });
    if (consumed) return true;
  }
  return QWidget::eventFilter(watched, e);
}

void TMainForm::closeEvent(QCloseEvent* e) {
  QWidget::closeEvent(e);
  // A close that was ignored, by the base class or an event filter, emits no Closed.
  if (e->isAccepted()) emit Closed();
}

}  // namespace mw
