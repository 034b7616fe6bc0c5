#include "regioneditor/mw_main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include <algorithm>

#include "base/scoped_value.h"
#include "platform/error_box.h"
#include "platform/file_io.h"
#include "platform/form_font.h"
#include "platform/windows1252.h"
#include "regioneditor/mw_bitmap.h"
#include "regioneditor/mw_cursor.h"
#include "regioneditor/mw_hilfe.h"
#include "regioneditor/mw_move_rgn_dlg.h"
#include "regioneditor/picture_file.h"
#include "regioneditor/project_file.h"
#include "regioneditor/region_mask.h"
#include "regioneditor/region_script.h"
#include "ui_mw_main.h"

// The glyphs sit in a static library, so their resources are registered by hand.
static void InitGlyphResources() {
  Q_INIT_RESOURCE(maskwright_glyphs);
}

namespace mw {
namespace {

constexpr uint64_t kMaxProjectFileSize = 256ull * 1024 * 1024;
constexpr int kPointFontPixels = 11;
constexpr int kPointItemHeight = 13;

// Settings: names, defaults and ranges.
constexpr int32_t kDefaultMouseMoveSense = 1;
constexpr int32_t kDefaultCrossHair = 5;
constexpr int32_t kDefaultShadowRatio = 100;
constexpr int32_t kDefaultBkgndColor = 0x808080;

QColor ColorFromRegistry(int32_t c) {
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}
int32_t ColorToRegistry(QColor c) {
  return c.red() | (c.green() << 8) | (c.blue() << 16);
}

void SetGlyph(QAbstractButton* button, const char* name) {
  QIcon icon;
  const QString base = QStringLiteral(":/maskwright/glyphs/") + name;
  icon.addFile(base + ".png", {}, QIcon::Normal);
  icon.addFile(base + "_disabled.png", {}, QIcon::Disabled);
  button->setIcon(icon);
}

}  // namespace

QVariant PointListModel::data(const QModelIndex& index, int role) const {
  if (role == Qt::DisplayRole && index.isValid() && index.row() < count_) return text_(index.row());
  if (role == Qt::SizeHintRole) return QSize(0, kPointItemHeight);
  return {};
}

void PointListModel::SetCount(int count) {
  beginResetModel();
  count_ = count;
  endResetModel();
}

void PointListModel::Repaint() {
  if (count_ > 0) emit dataChanged(index(0), index(count_ - 1), {Qt::DisplayRole});
}

TMainForm::TMainForm(nb::SettingsStore& store, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      regions_(this),
      regVars_(store),
      ui_(new Ui::TMainForm) {
  ui_->setupUi(this);
  setFont(nb::FormFont());
  setFixedSize(178, 617);
  // Screen-centred until the settings say otherwise.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  move(screen.center() - QPoint(width() / 2, height() / 2));

  pointModel_ = new PointListModel([this](int i) { return ListBox_PolygonData(i); }, this);
  ui_->ListBox_Polygon->setModel(pointModel_);
  ui_->ListBox_Polygon->setSelectionMode(QAbstractItemView::SingleSelection);
  // "Courier" at a character height of 11 pixels: the fixed-pitch Liberation Mono.
  QFont mono(QStringLiteral("Liberation Mono"));
  mono.setStyleHint(QFont::TypeWriter);
  mono.setPixelSize(kPointFontPixels);
  ui_->ListBox_Polygon->setFont(mono);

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

  regVars_.AutoCreateName = true;
  nb::Guarded(this, [this] {
    regVars_.SetAuthor("Kelvora");
    regVars_.SetAppName("Maskwright");
    regVars_.SetVersion("1.0");
  });

  // FormCreate.
  savedWidth_ = width();
  savedHeight_ = height();
  qApp->installEventFilter(this);

  ConnectControls();
  UpdateControls();
}

TMainForm::~TMainForm() {
  qApp->removeEventFilter(this);
  // FormDestroy: the settings, then the regions.
  if (activated_) nb::Guarded(nullptr, [this] { WriteSettings(); });
  currentRegion_ = nullptr;
  regions_.Clear();
}

void TMainForm::ConnectControls() {
  Ui::TMainForm& u = *ui_;
  auto on = [this](auto* sender, auto signal, auto handler) {
    connect(sender, signal, this,
            [this, handler] { nb::Guarded(this, [this, handler] { (this->*handler)(); }); });
  };
  on(u.Button_OpenBitmap, &QPushButton::clicked, &TMainForm::Button_OpenBitmapClick);
  on(u.Button_StoreRC, &QPushButton::clicked, &TMainForm::Button_StoreRCClick);
  on(u.Button_LoadProject, &QPushButton::clicked, &TMainForm::Button_LoadProjectClick);
  on(u.Button_StoreProject, &QPushButton::clicked, &TMainForm::Button_StoreProjectClick);
  on(u.ComboBox_RegionObjects, &QComboBox::activated, &TMainForm::ComboBox_RegionObjectsChange);
  for (QAbstractButton* b : {static_cast<QAbstractButton*>(u.Button_AddRegion),
                             static_cast<QAbstractButton*>(u.Button_SubRegion)})
    connect(b, &QAbstractButton::clicked, this,
            [this, b] { nb::Guarded(this, [this, b] { Button_AddSubRegionClick(b); }); });
  on(u.Button_DelRegion, &QToolButton::clicked, &TMainForm::Button_DelRegionClick);
  on(u.ListBox_Polygon->selectionModel(), &QItemSelectionModel::currentChanged,
     &TMainForm::ListBox_PolygonClick);
  on(u.SpinEdit_X, &QSpinBox::valueChanged, &TMainForm::SpinEdit_XYChange);
  on(u.SpinEdit_Y, &QSpinBox::valueChanged, &TMainForm::SpinEdit_XYChange);
  on(u.Button_AddPoint, &QToolButton::clicked, &TMainForm::Button_AddPointClick);
  on(u.Button_DelPoint, &QToolButton::clicked, &TMainForm::Button_DelPointClick);
  on(u.Button_Up, &QToolButton::clicked, &TMainForm::Button_UpClick);
  on(u.Button_Down, &QToolButton::clicked, &TMainForm::Button_DownClick);
  on(u.CheckBox_ShowCursor, &QCheckBox::toggled, &TMainForm::CheckBox_ShowCursorClick);
  on(u.CheckBox_ShowShadow, &QCheckBox::toggled, &TMainForm::SpinEdit_ShadowChange);
  on(u.SpinEdit_Shadow, &QSpinBox::valueChanged, &TMainForm::SpinEdit_ShadowChange);
  on(u.SpinEdit_CrossHair, &QSpinBox::valueChanged, &TMainForm::SpinEdit_CrossHairChange);
  on(u.Button_Close, &QPushButton::clicked, &TMainForm::Button_CloseClick);
  on(u.Button_Help, &QPushButton::clicked, &TMainForm::Button_HelpClick);
  on(u.Button_Clone, &QToolButton::clicked, &TMainForm::Button_CloneClick);
  on(u.Button_MoveRgn, &QToolButton::clicked, &TMainForm::Button_MoveRgnClick);
  on(u.Button_BkgndColor, &QPushButton::clicked, &TMainForm::Button_BkgndColorClick);
  on(u.Button_AddMouse, &QToolButton::clicked, &TMainForm::Button_AddMouseClick);
  on(u.Button_MoveMouse, &QToolButton::clicked, &TMainForm::Button_MoveMouseClick);
}

// ---- Queries ----

int32_t TMainForm::SelectedRegionIndex() const {
  return ui_->ComboBox_RegionObjects->currentIndex();
}

int32_t TMainForm::SelectedPointIndex() const {
  const auto rows = ui_->ListBox_Polygon->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

bool TMainForm::GetSelectedPoint(TRegionPoint& p) const {
  const int32_t i = SelectedPointIndex();
  if (!currentRegion_ || i < 0 || i >= currentRegion_->Count()) return false;
  p = currentRegion_->GetPoint(i);
  return true;
}

std::optional<TRegionPoint> TMainForm::CurrentRegionStart() const {
  if (!currentRegion_ || currentRegion_->Count() == 0) return std::nullopt;
  return currentRegion_->GetPoint(0);
}

bool TMainForm::HasPicture() const {
  return pictureBitmap_ && !pictureBitmap_->isNull();
}

// ---- Operations ----

void TMainForm::Notify(const TCoordList& list) {
  if (&list == currentRegion_ && pointModel_->Count() != list.Count()) {
    pointModel_->SetCount(list.Count());
    ui_->ListBox_Polygon->viewport()->update();
  }
}

void TMainForm::SetCurrentRegion(TCoordList* r) {
  currentRegion_ = r;
  pointModel_->SetCount(r ? r->Count() : 0);
}

void TMainForm::RefreshPointList() {
  pointModel_->SetCount(currentRegion_ ? currentRegion_->Count() : 0);
  SelectPoint(pointModel_->Count() > 0 ? 0 : -1);
}

void TMainForm::SelectRegion(int32_t i) {
  ui_->ComboBox_RegionObjects->setCurrentIndex(i);
  if (i < 0) ui_->ComboBox_RegionObjects->update();
  SetCurrentRegion(i >= 0 && i < regions_.Count() ? &regions_[i] : nullptr);
  RefreshPointList();
}

void TMainForm::LoadXY(int32_t x, int32_t y) {
  const nb::ScopedValue busy(busy_, true);
  ui_->SpinEdit_X->setValue(x);
  ui_->SpinEdit_Y->setValue(y);
}

void TMainForm::SelectPointItem(int32_t i) {
  const nb::ScopedValue busy(busy_, true);
  auto* sel = ui_->ListBox_Polygon->selectionModel();
  if (i < 0) {
    sel->clearSelection();
    sel->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
  } else {
    const QModelIndex index = pointModel_->index(i);
    sel->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    ui_->ListBox_Polygon->scrollTo(index);
  }
}

void TMainForm::PlaceCrosshair(TRegionPoint p) {
  if (cursorForm_ && bitmapForm_) cursorForm_->PlaceOnPoint(p, *bitmapForm_);
  UpdateCursorVisibility();
}

void TMainForm::SelectPoint(int32_t i) {
  if (!currentRegion_ || i < -1 || i >= currentRegion_->Count()) return;
  UpdateDisplay(true);
  if (i == -1) {
    if (cursorForm_) cursorForm_->hide();
    LoadXY(0, 0);
    ui_->SpinEdit_X->setEnabled(false);
    ui_->SpinEdit_Y->setEnabled(false);
  } else {
    const TRegionPoint p = currentRegion_->GetPoint(i);
    PlaceCrosshair(p);
    LoadXY(p.x, p.y);
    ui_->SpinEdit_X->setEnabled(true);
    ui_->SpinEdit_Y->setEnabled(true);
  }
  SelectPointItem(i);
  UpdateControls();
}

void TMainForm::SetSelectedPoint(TRegionPoint p) {
  const int32_t i = SelectedPointIndex();
  if (!currentRegion_ || i < 0 || i >= currentRegion_->Count()) return;
  currentRegion_->SetPoint(i, p);
  pointModel_->Repaint();
  SelectPoint(i);
}

// A project past a skin's limits could be saved but never opened again, so an edit that would
// take it there is refused before anything changes.
bool TMainForm::RefuseGrowth(bool allowed) {
  if (allowed) return false;
  if (Beep)
    Beep();
  else
    QApplication::beep();
  return true;
}

void TMainForm::InsertPointAfterSelection(TRegionPoint p) {
  if (busy_ || !currentRegion_ || RefuseGrowth(CanAddPoints(regions_, *currentRegion_, 1))) return;
  const nb::ScopedValue busy(busy_, true);
  const int32_t i = SelectedPointIndex() + 1;
  currentRegion_->InsertPoint(i, p);
  SelectPointItem(i);
  LoadXY(p.x, p.y);
  UpdateDisplay(true);
  PlaceCrosshair(p);
}

void TMainForm::MoveCurrentRegion(int16_t dx, int16_t dy) {
  if (!currentRegion_) return;
  for (int32_t i = 0; i < currentRegion_->Count(); ++i) {
    const TRegionPoint p = currentRegion_->GetPoint(i);
    currentRegion_->SetPoint(i, TRegionPoint::FromInts(p.x + dx, p.y + dy));
  }
  UpdateDisplay(true);
}

bool TMainForm::InsertRegion(std::unique_ptr<TCoordList> r) {
  if (RefuseGrowth(CanAddRegion(regions_, r->Kind, r->Points().size()))) return false;
  TCoordList* region = r.get();
  const int32_t at = PlacementIndex(regions_, region->Kind);
  regions_.Insert(at, std::move(r));
  currentRegion_ = region;
  ui_->ComboBox_RegionObjects->insertItem(at, QString(),
                                          QVariant::fromValue(reinterpret_cast<quintptr>(region)));
  RenumberRegions();
  SelectRegion(at);
  ui_->Button_AddPoint->setFocus();
  return true;
}

void TMainForm::RenumberRegions() {
  for (int32_t i = 0; i < regions_.Count(); ++i)
    ui_->ComboBox_RegionObjects->setItemText(i, QString::fromStdString(RegionCaption(regions_, i)));
}

void TMainForm::ClearAll() {
  if (bitmapForm_) bitmapForm_->hide();
  SetCurrentRegion(nullptr);
  regions_.Clear();
  {
    const nb::ScopedValue busy(busy_, true);
    ui_->ComboBox_RegionObjects->clear();
  }
  LoadXY(0, 0);
}

void TMainForm::UpdateDisplay(bool show) {
  if (!show || !bitmapForm_) {
    if (!show) ClearAll();
    UpdateControls();
    return;
  }
  const QImage& picture = bitmapForm_->Picture();
  const int w = picture.width(), h = picture.height();
  const bool wasHidden = bitmapForm_->isHidden();
  if (wasHidden)
    bitmapForm_->PlacePicture(
        QRect((bitmapForm_->width() - w) / 2, (bitmapForm_->height() - h) / 2, w, h));
  const QSize panel = bitmapForm_->Panel_Image()->size();
  bitmapForm_->SetPictureMask(BuildMask(regions_, panel.width(), panel.height()));
  if (wasHidden) {
    bitmapForm_->show();
    activateWindow();
    raise();
  }
  UpdateControls();
}

void TMainForm::UpdateControls() {
  Ui::TMainForm& u = *ui_;
  const bool hasPicture = HasPicture();
  const int32_t region = SelectedRegionIndex();
  const bool regionOK = hasPicture && region >= 0 && region < u.ComboBox_RegionObjects->count();
  const int32_t point = SelectedPointIndex();
  const bool pointOK = regionOK && point >= 0 && point < pointModel_->Count();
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
  u.CheckBox_HideByAdding->setEnabled(u.CheckBox_ShowCursor->isChecked());
  u.CheckBox_HideByMoving->setEnabled(u.CheckBox_ShowCursor->isChecked());
  UpdateCursorVisibility();
}

void TMainForm::UpdateCursorVisibility() {
  if (!cursorForm_) return;
  const Ui::TMainForm& u = *ui_;
  TRegionPoint p;
  const bool visible =
      stepping_ ||
      (u.CheckBox_ShowCursor->isChecked() && !(dragging_ && u.CheckBox_HideByMoving->isChecked()) &&
       !(addByMouse_ && u.CheckBox_HideByAdding->isChecked()) && GetSelectedPoint(p));
  if (cursorForm_->isVisible() != visible) cursorForm_->setVisible(visible);
}

void TMainForm::OpenBitmapFile(const QString& name) {
  // Decoded first: a file that is no bitmap leaves the editor as it was.
  QImage picture = LoadBitmapFile(name);
  ClearAll();
  bitmapFileName_.clear();
  if (bitmapForm_) {
    bitmapForm_->SetPicture(std::move(picture));
    bitmapForm_->RenderShadow(ui_->SpinEdit_Shadow->value(), ui_->CheckBox_ShowShadow->isChecked());
    if (!pictureBitmap_) pictureBitmap_ = &bitmapForm_->Picture();
  }
  bitmapFileName_ = name;
  UpdateDisplay(HasPicture());
}

QColor TMainForm::GetBkgndColor() const {
  return bitmapForm_ ? bitmapForm_->BackgroundColor() : QColor(0x80, 0x80, 0x80);
}

void TMainForm::SetBkgndColor(QColor c) {
  QPalette pal = ui_->Shape_Bkgnd->palette();
  pal.setColor(QPalette::Window, c);
  ui_->Shape_Bkgnd->setPalette(pal);
  if (!bitmapForm_) return;
  bitmapForm_->SetBackgroundColor(c);
  bitmapForm_->RenderShadow(ui_->SpinEdit_Shadow->value(), ui_->CheckBox_ShowShadow->isChecked());
}

void TMainForm::ReadSettings() {
  TRegVarCollection& r = regVars_;
  Ui::TMainForm& u = *ui_;
  const QRect frame = frameGeometry();
  int32_t left = r.ReadIntVar("WndLeftPos", frame.x());
  int32_t top = r.ReadIntVar("WndTopPos", frame.y());
  const QSize screen = QGuiApplication::primaryScreen()->size();
  const int32_t w = frame.width(), h = frame.height();
  const int32_t caption = style()->pixelMetric(QStyle::PM_TitleBarHeight);
  left = std::clamp<int64_t>(left, -(w / 2), screen.width() - w / 2);
  top = std::clamp<int64_t>(top, -(caption / 2), screen.height() - h / 2);
  move(left, top);

  if (bitmapForm_) pictureBitmap_ = &bitmapForm_->Picture();

  u.SpinEdit_MouseSensitivity->setValue(
      r.ReadIntVarInRange("MouseMoveSense", kDefaultMouseMoveSense, 1, 32));
  u.CheckBox_ShowCursor->setChecked(r.ReadBoolVar("ShowCursor", true));
  u.CheckBox_HideByMoving->setChecked(r.ReadBoolVar("HideByMoving", true));
  u.CheckBox_HideByAdding->setChecked(r.ReadBoolVar("HideByAdding", false));
  u.SpinEdit_CrossHair->setValue(r.ReadIntVarInRange("CrossHair", kDefaultCrossHair, 0, 50));
  u.CheckBox_ShowShadow->setChecked(r.ReadBoolVar("ShowShadow", true));
  u.SpinEdit_Shadow->setValue(r.ReadIntVarInRange("ShadowRatio", kDefaultShadowRatio, 0, 255));
  SetBkgndColor(
      ColorFromRegistry(r.ReadIntVarInRange("BkgndColor", kDefaultBkgndColor, 0, 0xFFFFFF)));
  UpdateControls();
}

void TMainForm::WriteSettings() {
  TRegVarCollection& r = regVars_;
  const Ui::TMainForm& u = *ui_;
  r.WriteIntVar("WndLeftPos", frameGeometry().x());
  r.WriteIntVar("WndTopPos", frameGeometry().y());
  r.WriteIntVar("MouseMoveSense", u.SpinEdit_MouseSensitivity->value());
  r.WriteBoolVar("ShowCursor", u.CheckBox_ShowCursor->isChecked());
  r.WriteBoolVar("HideByMoving", u.CheckBox_HideByMoving->isChecked());
  r.WriteBoolVar("HideByAdding", u.CheckBox_HideByAdding->isChecked());
  r.WriteIntVar("CrossHair", u.SpinEdit_CrossHair->value());
  r.WriteBoolVar("ShowShadow", u.CheckBox_ShowShadow->isChecked());
  r.WriteIntVar("ShadowRatio", u.SpinEdit_Shadow->value());
  r.WriteIntVar("BkgndColor", ColorToRegistry(GetBkgndColor()));
}

QString TMainForm::ChooseFile(const FileDialogSetup& setup) {
  return FileChooser ? FileChooser(setup) : RunFileDialog(this, setup);
}

// ---- Event handlers ----

void TMainForm::FormActivate() {
  if (activated_) return;
  activated_ = true;
  ReadSettings();
}

void TMainForm::Button_OpenBitmapClick() {
  const QString name = ChooseFile(OpenBitmapSetup());
  if (name.isEmpty()) return;
  OpenBitmapFile(name);
  if (ui_->Button_AddRegion->isEnabled()) ui_->Button_AddRegion->setFocus();
}

void TMainForm::Button_StoreRCClick() {
  const QString name = ChooseFile(SaveResourceSetup());
  if (name.isEmpty()) return;
  nb::WriteWholeFile(name.toStdString(), RegionScript(regions_), nb::FileErrorTexts::InOut);
}

void TMainForm::Button_StoreProjectClick() {
  if (bitmapFileName_.isEmpty()) return;
  const QString name = ChooseFile(SaveProjectSetup());
  if (name.isEmpty()) return;
  const std::vector<uint8_t> project = EncodeProject(bitmapFileName_.toStdString(), regions_);
  nb::WriteWholeFile(
      name.toStdString(),
      std::string_view(reinterpret_cast<const char*>(project.data()), project.size()),
      nb::FileErrorTexts::OpenCreate);
}

void TMainForm::Button_LoadProjectClick() {
  const QString name = ChooseFile(OpenProjectSetup());
  if (name.isEmpty()) return;
  // Everything is read and checked before the open project changes.
  const std::string raw =
      nb::ReadWholeFile(name.toStdString(), kMaxProjectFileSize, nb::FileErrorTexts::OpenCreate);
  const std::vector<uint8_t> bytes(raw.begin(), raw.end());
  ProjectData project = DecodeProject(bytes);
  const auto found = ResolvePicturePath(project.PicturePath, name.toStdString());
  if (!found)
    throw std::runtime_error("Die Bilddatei \"" + nb::Windows1252ToUtf8(project.PicturePath) +
                             "\" des Projekts wurde weder am gespeicherten Ort noch im Ordner "
                             "der Projektdatei gefunden. Das Projekt wurde nicht geladen.");
  OpenBitmapFile(QString::fromStdString(*found));
  for (auto& region : project.Regions) {
    TCoordList* r = region.get();
    regions_.Add(std::move(region));
    ui_->ComboBox_RegionObjects->addItem(QString(),
                                         QVariant::fromValue(reinterpret_cast<quintptr>(r)));
  }
  RenumberRegions();
  UpdateDisplay(true);
  SelectRegion(regions_.Count() > 0 ? 0 : -1);
  if (ui_->Button_AddPoint->isEnabled()) ui_->Button_AddPoint->setFocus();
}

void TMainForm::ApplyRegionSelection() {
  const int32_t i = SelectedRegionIndex();
  if (i >= 0 && i < regions_.Count()) {
    SetCurrentRegion(&regions_[i]);
    SelectPoint(currentRegion_->Count() > 0 ? 0 : -1);
  } else {
    SetCurrentRegion(nullptr);
  }
  ui_->ListBox_Polygon->viewport()->update();
  UpdateControls();
  activateWindow();
  setFocus();
}

void TMainForm::ComboBox_RegionObjectsChange() {
  if (busy_) return;
  const nb::ScopedValue busy(busy_, true);
  ApplyRegionSelection();
}

void TMainForm::Button_AddSubRegionClick(QAbstractButton* sender) {
  const uint8_t kind = sender->property("Tag").toInt() == kKindSub ? kKindSub : kKindAdd;
  InsertRegion(std::make_unique<TCoordList>(kind));
}

void TMainForm::Button_DelRegionClick() {
  const int32_t i = SelectedRegionIndex();
  if (i < 0 || i >= regions_.Count()) return;
  const bool wasCurrent = &regions_[i] == currentRegion_;
  if (wasCurrent) SetCurrentRegion(nullptr);
  {
    const nb::ScopedValue busy(busy_, true);
    ui_->ComboBox_RegionObjects->removeItem(i);
  }
  regions_.Delete(i);
  RenumberRegions();
  if (wasCurrent) {
    SelectRegion(std::min(i, regions_.Count() - 1));
    ApplyRegionSelection();
  }
  UpdateDisplay(true);
}

void TMainForm::ListBox_PolygonClick() {
  if (busy_) return;
  const nb::ScopedValue busy(busy_, true);
  TRegionPoint p;
  if (GetSelectedPoint(p)) {
    LoadXY(p.x, p.y);
    PlaceCrosshair(p);
  }
  UpdateControls();
}

QString TMainForm::ListBox_PolygonData(int index) const {
  if (!currentRegion_ || index < 0 || index >= currentRegion_->Count()) return {};
  const TRegionPoint p = currentRegion_->GetPoint(index);
  return QString::asprintf("X:%-6dY:%d", p.x, p.y);
}

void TMainForm::SpinEdit_XYChange() {
  if (busy_ || stepping_) return;
  const nb::ScopedValue busy(busy_, true);
  SetSelectedPoint(TRegionPoint::FromInts(ui_->SpinEdit_X->value(), ui_->SpinEdit_Y->value()));
}

void TMainForm::Button_AddPointClick() {
  InsertPointAfterSelection({0, 0});
  ui_->SpinEdit_X->setFocus();
}

void TMainForm::Button_DelPointClick() {
  const int32_t i = SelectedPointIndex();
  if (!currentRegion_ || i < 0 || i >= currentRegion_->Count()) return;
  currentRegion_->Delete(i);
  SelectPoint(std::min(i, currentRegion_->Count() - 1));
}

void TMainForm::Button_UpClick() {
  const int32_t i = SelectedPointIndex();
  if (!currentRegion_ || i < 0 || i >= currentRegion_->Count()) return;
  const int32_t j = i == 0 ? currentRegion_->Count() - 1 : i - 1;
  currentRegion_->Exchange(i, j);
  SelectPoint(j);
  pointModel_->Repaint();
}

void TMainForm::Button_DownClick() {
  const int32_t i = SelectedPointIndex();
  if (!currentRegion_ || i < 0 || i >= currentRegion_->Count()) return;
  const int32_t j = i == currentRegion_->Count() - 1 ? 0 : i + 1;
  currentRegion_->Exchange(i, j);
  SelectPoint(j);
  pointModel_->Repaint();
}

void TMainForm::CheckBox_ShowCursorClick() {
  UpdateCursorVisibility();
  ui_->CheckBox_HideByMoving->setEnabled(ui_->CheckBox_ShowCursor->isChecked());
  ui_->CheckBox_HideByAdding->setEnabled(ui_->CheckBox_ShowCursor->isChecked());
}

void TMainForm::SpinEdit_ShadowChange() {
  if (bitmapForm_) bitmapForm_->SetShadowVisible(ui_->CheckBox_ShowShadow->isChecked());
}

void TMainForm::SpinEdit_CrossHairChange() {
  if (cursorForm_) cursorForm_->SetCrossHairGap(ui_->SpinEdit_CrossHair->value());
}

bool TMainForm::FormKeyPress(int key) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    if (!ui_->Button_AddPoint->isEnabled()) return false;
    Button_AddPointClick();
    return true;
  }
  if (key == Qt::Key_Escape && addByMouse_) {
    LeaveMouseMode();
    return true;
  }
  return false;
}

void TMainForm::Button_CloseClick() {
  close();
}

void TMainForm::Button_HelpClick() {
  THelpDlg help(this);
  help.exec();
}

void TMainForm::Button_CloneClick() {
  if (!currentRegion_) return;
  auto copy = std::make_unique<TCoordList>(currentRegion_->Kind);
  for (const TRegionPoint& p : currentRegion_->Points()) copy->AddPoint(p);
  if (InsertRegion(std::move(copy))) Button_MoveRgnClick();
}

void TMainForm::Button_MoveRgnClick() {
  TRegionPoint p;
  if (!GetSelectedPoint(p)) return;
  TMoveRgnDlg dialog(*this);
  if (dialog.exec() == QDialog::Accepted && GetSelectedPoint(p)) {
    PlaceCrosshair(p);
    LoadXY(p.x, p.y);
  }
  pointModel_->Repaint();
}

void TMainForm::Button_BkgndColorClick() {
  std::optional<QColor> chosen;
  if (ColorChooser) {
    chosen = ColorChooser(GetBkgndColor());
  } else {
    QColorDialog dialog(GetBkgndColor(), this);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() == QDialog::Accepted) chosen = dialog.selectedColor();
  }
  if (chosen && chosen->isValid()) SetBkgndColor(*chosen);
}

// ---- Mouse modes ----

void TMainForm::Button_AddMouseClick() {
  addByMouse_ = true;
  EnterMouseMode();
}

void TMainForm::Button_MoveMouseClick() {
  moveByMouse_ = true;
  EnterMouseMode();
}

// X11 has no zero-sized window and no capture for a vanished one: the window shrinks to
// nothing visible and grabs pointer and keyboard, so every mouse event of the program reaches
// the hook and the keys still reach this window. The shrunk window is unmapped, and a window
// manager then gives the focus away; so the server's keyboard grab goes to another shown
// window of the program, and Qt hands the keys it gets to this window, the grabber.
void TMainForm::EnterMouseMode() {
  setMinimumSize(0, 0);
  setFixedSize(0, 0);
  grabMouse();
  grabKeyboard();
  keyWindow_ = nullptr;
  for (QWindow* w : QGuiApplication::topLevelWindows())
    if (w != windowHandle() && w->isExposed() && w->setKeyboardGrabEnabled(true)) {
      keyWindow_ = w;
      break;
    }
  UpdateCursorVisibility();
}

void TMainForm::LeaveMouseMode() {
  releaseMouse();
  releaseKeyboard();
  if (keyWindow_) keyWindow_->setKeyboardGrabEnabled(false);
  keyWindow_ = nullptr;
  addByMouse_ = false;
  moveByMouse_ = false;
  SetDragging(false);
  stepping_ = false;
  setFixedSize(savedWidth_, savedHeight_);
  UpdateControls();
}

void TMainForm::SetDragging(bool v) {
  dragging_ = v;
  UpdateCursorVisibility();
}

TRegionPoint TMainForm::PanelPoint(QPoint global) const {
  if (!bitmapForm_) return {};
  const QPoint p = bitmapForm_->Panel_Image()->mapFromGlobal(global);
  return TRegionPoint::FromInts(p.x(), p.y());
}

bool TMainForm::AppMessage(QWindow* receiver, const QMouseEvent& e) {
  // A modal dialog or a popup of the program gets every message as usual.
  if (!isEnabled() || QApplication::activeModalWidget() || QApplication::activePopupWidget())
    return false;
  const QPoint global = e.globalPosition().toPoint();
  if (addByMouse_) return MouseAddMode(e);
  if (moveByMouse_) return MouseMoveMode(e, mapFromGlobal(global));
  return NormalMode(receiver, e);
}

// Qt follows the second press of a double click with a double-click event of its own; the
// press has been handled, so that event is consumed without an action.
bool TMainForm::MouseAddMode(const QMouseEvent& e) {
  if (e.type() == QEvent::MouseButtonPress) {
    if (e.button() == Qt::LeftButton)
      InsertPointAfterSelection(PanelPoint(e.globalPosition().toPoint()));
    else if (e.button() == Qt::RightButton)
      LeaveMouseMode();
  }
  return true;
}

bool TMainForm::MouseMoveMode(const QMouseEvent& e, QPoint pos) {
  TRegionPoint p;
  switch (e.type()) {
    case QEvent::MouseButtonPress:
      if (e.button() == Qt::LeftButton) {
        if (!GetSelectedPoint(p)) break;
        dragPoint_ = QPoint(p.x, p.y);
        dragOrigin_ = pos;
        SetDragging(true);
      } else if (e.button() == Qt::RightButton) {
        if (!(e.buttons() & Qt::LeftButton)) {
          LeaveMouseMode();
          break;
        }
        stepping_ = true;
        const int32_t next = SelectedPointIndex() + 1;
        SelectPoint(currentRegion_ && next >= currentRegion_->Count() ? 0 : next);
        if (GetSelectedPoint(p)) dragPoint_ = QPoint(p.x, p.y);
        dragOrigin_ = pos;
        UpdateCursorVisibility();
      }
      break;
    case QEvent::MouseMove:
      if (dragging_ && (e.buttons() & (Qt::LeftButton | Qt::RightButton)) == Qt::LeftButton) {
        const int s = std::clamp(ui_->SpinEdit_MouseSensitivity->value(), 1, 32);
        ui_->SpinEdit_X->setValue((pos.x() - dragOrigin_.x()) / s + dragPoint_.x());
        ui_->SpinEdit_Y->setValue((pos.y() - dragOrigin_.y()) / s + dragPoint_.y());
      }
      break;
    case QEvent::MouseButtonRelease:
      if (e.button() == Qt::LeftButton) {
        SetDragging(false);
      } else if (e.button() == Qt::RightButton && stepping_) {
        stepping_ = false;
        UpdateCursorVisibility();
      }
      break;
    default:
      break;
  }
  return true;
}

bool TMainForm::NormalMode(QWindow* receiver, const QMouseEvent& e) {
  const bool press =
      e.type() == QEvent::MouseButtonPress || e.type() == QEvent::MouseButtonDblClick;
  if (press && (e.button() == Qt::LeftButton || e.button() == Qt::RightButton)) {
    if (receiver == windowHandle()) return false;
    const QPoint global = e.globalPosition().toPoint();
    if (rect().contains(mapFromGlobal(global))) return false;
    if (e.type() == QEvent::MouseButtonDblClick) return true;
    if (e.button() == Qt::LeftButton) {
      if (ui_->Button_AddMouse->isEnabled()) InsertPointAfterSelection(PanelPoint(global));
      activateWindow();
    } else if (ui_->Button_MoveMouse->isEnabled()) {
      Button_MoveMouseClick();
    }
    return true;
  }
  if (e.type() == QEvent::MouseButtonRelease && e.button() == Qt::RightButton) activateWindow();
  return false;
}

bool TMainForm::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) nb::Guarded(this, [this] { FormActivate(); });
  return QWidget::event(e);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* e) {
  const QEvent::Type type = e->type();
  const bool mouse = type == QEvent::MouseMove || type == QEvent::MouseButtonPress ||
                     type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick;
  // At the window level each physical mouse event passes exactly once.
  if (mouse && watched->isWindowType()) {
    bool handled = false;
    nb::Guarded(this, [&] {
      handled = AppMessage(static_cast<QWindow*>(watched), *static_cast<QMouseEvent*>(e));
    });
    if (handled) return true;
  }
  if (type == QEvent::MouseButtonPress && watched == ui_->Shape_Bkgnd) {
    nb::Guarded(this, [this] { Shape_BkgndMouseDown(); });
    return true;
  }
  // Keyboard preview: the window sees its controls' keys first.
  if (e->type() == QEvent::KeyPress && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this) {
    bool consumed = false;
    const int key = static_cast<QKeyEvent*>(e)->key();
    nb::Guarded(this, [&] { consumed = FormKeyPress(key); });
    if (consumed) return true;
  }
  return QWidget::eventFilter(watched, e);
}

void TMainForm::closeEvent(QCloseEvent* e) {
  QWidget::closeEvent(e);
  if (e->isAccepted()) emit Closed();
}

}  // namespace mw
