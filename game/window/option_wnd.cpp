#include "game/window/option_wnd.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QIcon>
#include <QImage>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPixmap>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>

#include "engine/game_state.h"
#include "foundation/play/elements.h"
#include "foundation/texts.h"
#include "platform/error_box.h"
#include "platform/form_font.h"
#include "resources/text_ids.h"
#include "ui_option_wnd.h"

namespace nb {

namespace {

constexpr int kSkinRowHeight = 19;
// How long after showing or hiding the status window a lost activation is taken back.
constexpr int kStateWndSettleMs = 1000;
const char kHintProperty[] = "nbHint";

// The black triangle pointing right beside the skin button's caption.
QIcon SkinButtonGlyph() {
  QImage glyph(5, 10, QImage::Format_ARGB32);
  glyph.fill(Qt::transparent);
  for (int r = 0; r <= 8; ++r)
    for (int c = 0; c <= std::min(r, 8 - r); ++c) glyph.setPixel(c, r, qRgb(0, 0, 0));
  return QIcon(QPixmap::fromImage(glyph));
}

}  // namespace

// The skin list as rows: row 0 is the built-in skin, row i the list's skin i - 1.
class SkinListModel : public QAbstractListModel {
 public:
  SkinListModel(const TSkinList& list, QObject* parent) : QAbstractListModel(parent), list_(list) {}
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(list_.Count()) + 1;
  }
  QVariant data(const QModelIndex&, int) const override { return {}; }
  void Reset() {
    beginResetModel();
    endResetModel();
  }

 private:
  const TSkinList& list_;
};

namespace {

class SkinRowDelegate : public QStyledItemDelegate {
 public:
  SkinRowDelegate(const TOptionWnd& wnd, QObject* parent)
      : QStyledItemDelegate(parent), wnd_(wnd) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const TOptionWnd::RowLook look =
        wnd_.SkinRowLook(index.row(), option.state.testFlag(QStyle::State_Selected));
    painter->fillRect(option.rect, look.Fill);
    painter->setPen(look.Text);
    // "&" is an ordinary character here: plain drawText shows no mnemonics.
    painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      look.Caption);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return QSize(option.rect.width(), kSkinRowHeight);
  }

 private:
  const TOptionWnd& wnd_;
};

}  // namespace

QString VelocityLabel(int32_t position, uint32_t delayMs) {
  if (position <= 0 || delayMs == 0) return QString::fromStdString(LoadStr(TextId::SpeedMaximum));
  if (delayMs < 1000)
    return QString::fromStdString(FormatId(TextId::SpeedOpsPerSecond, {1000.0 / delayMs}));
  return QString::fromStdString(FormatId(TextId::SpeedSecondsPerOp, {delayMs / 1000.0}));
}

TOptionWnd::TOptionWnd(OptionWndOwner& owner, OptionSettings& options, GameState& g,
                       NbRegistry& registry, std::function<void()> applyWarningLevel,
                       QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      ui_(std::make_unique<Ui::TOptionWnd>()),
      owner_(owner),
      options_(options),
      g_(g),
      writes_(options, registry, Targets(std::move(applyWarningLevel)),
              [this](const std::exception& e) { nb::ShowErrorBox(e, this); }) {
  setObjectName(QStringLiteral("OptionWnd"));
  ui_->setupUi(this);
  ui_->TrackBar_Velocity->setRange(kVelocityMin, kVelocityMax);
  setFont(FormFont());
  setFixedSize(408, 261);
  ui_->BitBtn_Skins->setIcon(SkinButtonGlyph());
  ui_->BitBtn_Skins->setIconSize(QSize(5, 10));
  ui_->BitBtn_Skins->SetGlyphPlace(6, 10);
  for (QWidget* w : findChildren<QWidget*>())
    if (!w->toolTip().isEmpty()) w->setProperty(kHintProperty, w->toolTip());

  model_ = new SkinListModel(skinList_, this);
  ui_->ListBox_Skins->setModel(model_);
  ui_->ListBox_Skins->setItemDelegate(new SkinRowDelegate(*this, ui_->ListBox_Skins));
  ui_->ListBox_Skins->setSelectionMode(QAbstractItemView::SingleSelection);
  ui_->ListBox_Skins->installEventFilter(this);
  connect(ui_->ListBox_Skins->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (!selectingRow_) ListBox_SkinsClick(current.isValid() ? current.row() : -1);
          });

  connect(ui_->TrackBar_Velocity, &QSlider::valueChanged, this,
          [this](int p) { TrackBar_VelocityChange(p); });
  connect(ui_->TrackBar_Velocity, &QSlider::sliderPressed, this,
          [this] { writes_.BeginVelocityDrag(); });
  connect(ui_->TrackBar_Velocity, &QSlider::sliderReleased, this,
          [this] { writes_.EndVelocityDrag(); });
  auto* warning = new QButtonGroup(this);
  warning->addButton(ui_->RadioButton_WarningLevel0);
  warning->addButton(ui_->RadioButton_WarningLevel1);
  warning->addButton(ui_->RadioButton_WarningLevel2);
  for (QAbstractButton* b : warning->buttons())
    connect(b, &QAbstractButton::toggled, this, [this, b](bool on) {
      if (on) CheckBox_WarnungByErrorsClick(b);
    });
  connect(ui_->CheckBox_StateWndAutostart, &QAbstractButton::toggled, this,
          [this] { CheckBox_StateWndAutostartClick(); });
  connect(ui_->CheckBox_StateWndDocking, &QAbstractButton::toggled, this,
          [this] { CheckBox_StateWndDockingClick(); });
  connect(ui_->CheckBox_RememberWndPos, &QAbstractButton::toggled, this,
          [this] { CheckBox_RememberWndPosClick(); });
  connect(ui_->CheckBox_ShowHint, &QAbstractButton::toggled, this,
          [this] { CheckBox_ShowHintClick(); });
  connect(ui_->CheckBox_ShowInvNumBlock, &QAbstractButton::toggled, this,
          [this] { CheckBox_ShowInvNumBlockClick(); });
  connect(ui_->BitBtn_Skins, &QAbstractButton::clicked, this, [this] { BitBtn_SkinsClick(); });
  connect(ui_->Button_Close, &QAbstractButton::clicked, this, [this] { Button_CloseClick(); });
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, ui_->Button_Close, &QAbstractButton::click);

  FormCreate();
}

TOptionWnd::~TOptionWnd() {
  // A drag the end of the run cut short still stores where the slider stood.
  writes_.EndVelocityDrag();
}

void TOptionWnd::FormCreate() {
  skinList_.Clear();
  ui_->TrackBar_Velocity->setValue(std::clamp(options_.VelocityPos, kVelocityMin, kVelocityMax));
  ui_->RadioButton_WarningLevel0->setChecked(options_.WarningLevel == warning::kNone);
  ui_->RadioButton_WarningLevel1->setChecked(options_.WarningLevel == warning::kAgainstRules);
  ui_->RadioButton_WarningLevel2->setChecked(options_.WarningLevel == warning::kAgainstSolution);
  ui_->CheckBox_StateWndAutostart->setChecked(options_.ShowStateWnd);
  ui_->CheckBox_StateWndDocking->setChecked(options_.DockingStateWnd);
  ui_->CheckBox_RememberWndPos->setChecked(options_.RememberWndPos);
  ui_->CheckBox_ShowHint->setChecked(options_.GlobalShowHint);
  ui_->CheckBox_ShowInvNumBlock->setChecked(options_.ShowInvNumBlock);
  // A box that kept its form state ran no handler; the hints follow the option all the same.
  CheckBox_ShowHintClick();
  UpdateDockingEnabled();
  initialized_ = true;
  writes_.SetStoring(true);
}

// ---- Showing and hiding ----

void TOptionWnd::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  ShowSkinPane(false, true);
}

void TOptionWnd::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow())
    FormDeactivate();
}

void TOptionWnd::FormDeactivate() {
  if (changingStateWnd_) return;
  if (stateWndChanged_.isValid() && stateWndChanged_.elapsed() < kStateWndSettleMs) {
    const QWidget* now = QApplication::activeWindow();
    if (now == nullptr || now == owner_.StatusWindow()) {
      activateWindow();
      return;
    }
  }
  hide();
}

void TOptionWnd::closeEvent(QCloseEvent* event) {
  // Alt+F4 here ends the program; the window itself lives until then.
  event->ignore();
  owner_.CloseMainWindow();
}

bool TOptionWnd::SkinPaneShown() const {
  return ui_->Panel_Right->isEnabled();
}

void TOptionWnd::ShowSkinPane(bool show, bool reposition) {
  ui_->Panel_Right->setEnabled(show);
  const int w = ui_->Panel_Left->width() + (show ? ui_->Panel_Right->width() : 0);
  setFixedSize(w, ui_->Panel_Left->height());
  if (reposition) PlaceNearMainWindow();
}

void TOptionWnd::PlaceNearMainWindow() {
  const TRect r = owner_.ElementRect(element::kMenuButton + MenuButton::Options);
  const QRect main = owner_.MainWindowGeometry();
  const QSize screen = owner_.ScreenSize();
  move(std::min(main.x() + r.Left, screen.width() - width()),
       std::min(main.y() + r.Bottom, screen.height() - height()));
}

// ---- Options ----

OptionTargets TOptionWnd::Targets(std::function<void()> applyWarningLevel) {
  OptionTargets t;
  t.StepDelay = [this](int32_t position, uint32_t delayMs) {
    g_.StepDelayMs = delayMs;
    ui_->Label_Velocity->setText(VelocityLabel(position, delayMs));
  };
  t.WarningLevel = std::move(applyWarningLevel);
  t.StateWndShown = [this](bool show) { return ShowStateWnd(show); };
  t.StateWndDocking = [this] {
    if (!initialized_) return;
    if (const QWidget* state = owner_.StatusWindow()) {
      const QRect main = owner_.MainWindowGeometry();
      options_.OffsStateWndX = state->x() - main.x();
      options_.OffsStateWndY = state->y() - main.y();
    }
  };
  t.Hints = [this](bool show) {
    for (QWidget* w : findChildren<QWidget*>()) {
      const QVariant hint = w->property(kHintProperty);
      if (hint.isValid()) w->setToolTip(show ? hint.toString() : QString());
    }
  };
  t.CandidateLayout = [this] { owner_.RepaintBoard(); };
  return t;
}

bool TOptionWnd::ShowStateWnd(bool show) {
  QWidget* state = owner_.StatusWindow();
  if (state) {
    changingStateWnd_ = true;
    state->setVisible(show);
    activateWindow();
    changingStateWnd_ = false;
    stateWndChanged_.start();
  }
  const bool visible = state && state->isVisible();
  if (initialized_) ui_->CheckBox_StateWndDocking->setEnabled(visible);
  return visible;
}

void TOptionWnd::TrackBar_VelocityChange(int position) {
  writes_.WriteVelocity(position);
}

void TOptionWnd::CheckBox_WarnungByErrorsClick(QAbstractButton* button) {
  writes_.WriteWarningLevel(button->property("Tag").toInt());
}

void TOptionWnd::CheckBox_StateWndAutostartClick() {
  writes_.WriteShowStateWnd(ui_->CheckBox_StateWndAutostart->isChecked());
}

void TOptionWnd::CheckBox_StateWndDockingClick() {
  writes_.WriteDockingStateWnd(ui_->CheckBox_StateWndDocking->isChecked());
}

void TOptionWnd::CheckBox_RememberWndPosClick() {
  writes_.WriteRememberWndPos(ui_->CheckBox_RememberWndPos->isChecked());
}

void TOptionWnd::CheckBox_ShowHintClick() {
  writes_.WriteGlobalShowHint(ui_->CheckBox_ShowHint->isChecked());
}

void TOptionWnd::CheckBox_ShowInvNumBlockClick() {
  writes_.WriteShowInvNumBlock(ui_->CheckBox_ShowInvNumBlock->isChecked());
}

void TOptionWnd::UpdateDockingEnabled() {
  ui_->CheckBox_StateWndDocking->setEnabled(ui_->CheckBox_StateWndAutostart->isChecked());
}

// ---- Skins ----

void TOptionWnd::BitBtn_SkinsClick() {
  FillSkinList();
  ShowSkinPane(true, true);
  ui_->ListBox_Skins->setFocus();
}

void TOptionWnd::FillSkinList() {
  skinList_.LoadSkins(owner_.ProgramDir());
  model_->Reset();
  const QString name = QString::fromStdString(owner_.ReadLastSkinName());
  const int index = skinList_.IndexOfFileName(name);
  // A stored skin that is no longer there selects no row.
  SelectSkinRow(name.isEmpty() ? 0 : (index < 0 ? -1 : index + 1));
}

void TOptionWnd::SelectSkinRow(int row) {
  selectingRow_ = true;
  QItemSelectionModel* selection = ui_->ListBox_Skins->selectionModel();
  if (row < 0) {
    selection->clear();
  } else {
    selection->setCurrentIndex(model_->index(row), QItemSelectionModel::ClearAndSelect);
  }
  selectingRow_ = false;
}

TOptionWnd::RowLook TOptionWnd::SkinRowLook(int row, bool selected) const {
  RowLook look;
  if (row == 0) {
    look.Fill = selected ? QColor(0, 0, 64) : QColor(192, 192, 192);
    look.Text = selected ? QColor(224, 224, 0) : QColor(0, 0, 0);
    look.Caption = QString::fromStdString(LoadStr(TextId::BuiltInSkinListEntry));
  } else {
    look.Fill = selected ? QColor(0, 0, 128) : QColor(255, 255, 255);
    look.Text = selected ? QColor(255, 255, 0) : QColor(0, 0, 0);
    if (row > 0 && static_cast<size_t>(row) <= skinList_.Count())
      look.Caption = skinList_[static_cast<size_t>(row - 1)].Name;
  }
  return look;
}

void TOptionWnd::ListBox_SkinsClick(int row) {
  if (row < 0 || static_cast<size_t>(row) > skinList_.Count()) return;
  const std::string name =
      row == 0 ? std::string() : skinList_[static_cast<size_t>(row - 1)].FileName.toStdString();
  if (!owner_.LoadSkinLibrary(name)) {
    owner_.SystemBeep();
    // After the list view has finished moving its own selection to the chosen row.
    QTimer::singleShot(0, this, [this] { SelectSkinRow(0); });
  }
}

bool TOptionWnd::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_->ListBox_Skins && event->type() == QEvent::FocusOut)
    ShowSkinPane(false, false);
  return QWidget::eventFilter(watched, event);
}

}  // namespace nb
