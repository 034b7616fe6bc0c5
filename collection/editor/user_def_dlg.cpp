#include "collection/editor/user_def_dlg.h"

#include <QApplication>
#include <QBitmap>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStatusBar>
#include <QVBoxLayout>

#include <tuple>

#include "base/scoped_value.h"
#include "foundation/background.h"
#include "foundation/nb_messages.h"
#include "foundation/nb_registry.h"
#include "foundation/texts.h"
#include "platform/busy_cursor.h"
#include "platform/error_box.h"
#include "platform/key_translator.h"
#include "resources/text_ids.h"
#include "ui_user_def_dlg.h"

namespace nb {

namespace {

constexpr int kClientWidth = 262;
constexpr int kBottomHeight = 94;
constexpr int kStatusHeight = 19;
constexpr int kCellSize = 22;
constexpr int kCellPitch = 24;
constexpr int kBlockPitch = 77;
constexpr int kGridMargin = 8;
const QColor kCursorColor(255, 0, 0);
const QColor kGivenColor(255, 204, 204);

QString Str(TextId id) {
  return QString::fromStdString(LoadStr(id));
}

// The colour of the bottom-left pixel is transparent.
QPixmap LedPicture(const QImage& image) {
  if (image.isNull()) return {};
  QPixmap pixmap = QPixmap::fromImage(image);
  const QColor key = image.pixelColor(0, image.height() - 1);
  pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(key.rgb(), Qt::MaskInColor)));
  return pixmap;
}

}  // namespace

TUserDefDlg::TUserDefDlg(QWidget* owner, const UserDefList& list, bool edit,
                         const UserDefDlgEnv& env)
    : TOKCancelDlg(env.GlobalShowHint, env.BkgndImage, owner),
      ui_(std::make_unique<Ui::TUserDefDlg>()),
      env_(env) {
  editor_ = std::make_unique<UserDefEditor>(env_.GameEngine, list, edit,
                                            static_cast<UserDefHost&>(*this));
  FormCreate();
  if (!editor_->EditMode()) OKBtn->setText(Str(TextId::AddButtonCaption));
}

TUserDefDlg::~TUserDefDlg() = default;

QRect TUserDefDlg::CellRect(int c, int r) {
  return QRect((c / 3) * kBlockPitch + kGridMargin + (c % 3) * kCellPitch,
               (r / 3) * kBlockPitch + kGridMargin + (r % 3) * kCellPitch, kCellSize, kCellSize);
}

void TUserDefDlg::FormCreate() {
  auto* form = new QWidget(this);
  ui_->setupUi(form);
  Panel_Sudoku = ui_->Panel_Sudoku;
  PaintBox_Sudoku = ui_->PaintBox_Sudoku;
  Bevel_TrackBar = ui_->Bevel_TrackBar;
  Label_BesteMoeglichkeit = ui_->Label_BesteMoeglichkeit;
  TrackBar = ui_->TrackBar;
  Panel_AutoMode = ui_->Panel_AutoMode;
  RadioButton_Optimal = ui_->RadioButton_Optimal;
  RadioButton_MinFields = ui_->RadioButton_MinFields;
  RadioButton_MaxSteps = ui_->RadioButton_MaxSteps;
  Button_AutoCreate = ui_->Button_AutoCreate;
  Button_Clear = ui_->Button_Clear;
  Button_Swap = ui_->Button_Swap;
  Image_Red = ui_->Image_Red;
  Image_Green = ui_->Image_Green;
  StatusBar = ui_->StatusBar;

  // The form's parts go where the frame has them: the grid on the client background, the
  // buttons into the bottom panel, the status bar below it.
  ui_->ClientArea->setParent(Background_Client);
  ui_->ClientArea->move(0, 0);
  ui_->BottomArea->setParent(Panel_Bottom);
  ui_->BottomArea->move(0, 0);
  ui_->BottomArea->lower();
  Background_Bottom->lower();
  Panel_Bottom->setFixedHeight(kBottomHeight);
  StatusBar->setParent(this);
  StatusBar->setFixedHeight(kStatusHeight);
  layout()->addWidget(StatusBar);
  delete form;
  OKBtn->move(10, 31);
  CancelBtn->move(176, 31);
  setWindowTitle(QStringLiteral("Benutzerdefiniertes Sudoku"));

  const std::array<std::tuple<const char*, const char*, int>, 3> panels{
      {{"StatusPanel_Fields", " Felder:", 100},
       {"StatusPanel_Steps", " Schritte:", 105},
       {"StatusPanel_Mode", "Manuell", 80}}};
  for (size_t i = 0; i < panels.size(); ++i) {
    const auto& [name, caption, width] = panels[i];
    auto* label = new QLabel(QString::fromUtf8(caption), StatusBar);
    label->setObjectName(QString::fromLatin1(name));
    label->setFixedWidth(width);
    if (i == 2) label->setAlignment(Qt::AlignCenter);
    StatusBar->addWidget(label);
    StatusPanels[i] = label;
  }
  for (size_t i = 0; i < leds_.size(); ++i) leds_[i] = LedPicture(env_.Leds[i]);

  PaintBox_Sudoku->installEventFilter(this);
  ConnectHandlers();
  Panel_Sudoku->setFocus();
  editor_->SetCursorCell(0, 0);
  SetAutoCreate(false);
  SetOptimizeTarget(env_.Registry.ReadRegInteger(reg::kLastAutoMode));
}

void TUserDefDlg::ConnectHandlers() {
  connect(TrackBar, &QSlider::valueChanged, this, [this] { TrackBarChange(); });
  connect(Button_AutoCreate, &QPushButton::clicked, this, [this] { Button_AutoCreateClick(); });
  connect(Button_Clear, &QPushButton::clicked, this, [this] { Button_ClearClick(); });
  connect(Button_Swap, &QPushButton::clicked, this, [this] { Button_SwapClick(); });
  for (QRadioButton* b : {RadioButton_Optimal, RadioButton_MinFields, RadioButton_MaxSteps})
    connect(b, &QRadioButton::clicked, this, [this] { RadioButton_OptimalClick(); });
}

// ---- UserDefHost ----

void TUserDefDlg::Beep() {
  if (env_.Beep)
    env_.Beep();
  else
    QApplication::beep();
}

void TUserDefDlg::SetListItem(int32_t item) {
  if (editor_->List().SetCurrentItem) editor_->List().SetCurrentItem(item);
}

void TUserDefDlg::Changed() {
  PaintBox_Sudoku->update();
  const UserDefIndicators& ind = editor_->Indicators();
  StatusPanels[0]->setText(
      QString::fromStdString(FormatId(TextId::FieldCountLabel, {int64_t{ind.Givens}})));
  StatusPanels[1]->setText(
      ind.Unique ? QString::fromStdString(FormatId(TextId::StepCountLabel, {int64_t{ind.Steps}}))
                 : Str(TextId::StepCountUnknownLabel));
  Button_Swap->setEnabled(ind.SwapEnabled);
  OKBtn->setEnabled(ind.OkEnabled);
  Button_Clear->setEnabled(true);
  Image_Red->setPixmap(leds_[static_cast<size_t>(ind.RedImage)]);
  Image_Green->setPixmap(leds_[static_cast<size_t>(ind.GreenImage)]);
}

void TUserDefDlg::ShowBest(int32_t givens, int32_t steps) {
  Label_BesteMoeglichkeit->setText(
      QString::fromStdString(FormatId(TextId::ReducerProgress, {int64_t{givens}, int64_t{steps}})));
}

// ---- Grid ----

void TUserDefDlg::PaintBox_SudokuPaint() {
  QPainter p(PaintBox_Sudoku);
  TileBitmap(p, BkgndImage(), QRect(0, 0, width(), height()), GetTileOrigin(PaintBox_Sudoku));
  const std::string& board = editor_->Board();
  const int32_t cursor = editor_->CursorIndex();
  const QPalette& pal = palette();
  for (int i = 0; i < kCellCount; ++i) {
    const QRect r = CellRect(i % 9, i / 9);
    // The sunken edge: shadow above and left, light below and right.
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    if (i == cursor) {
      p.setPen(QPen(kCursorColor, 2, Qt::SolidLine));
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRect(QPoint(r.left() - 1, r.top() - 1), QPoint(r.right() + 2, r.bottom() + 2)));
    }
    const char ch = board[static_cast<size_t>(i)];
    if (ch >= '1' && ch <= '9') {
      const QRect inner = r.adjusted(1, 1, -1, -1);
      p.fillRect(inner, kGivenColor);
      p.setPen(pal.color(QPalette::WindowText));
      p.drawText(inner, Qt::AlignCenter, QString(QChar(ch)));
    }
  }
}

void TUserDefDlg::PaintBox_SudokuClick(QPoint pos) {
  if (editor_->AutoCreate()) return;
  for (int i = 0; i < kCellCount; ++i) {
    if (CellRect(i % 9, i / 9).contains(pos)) {
      editor_->SetCursorCell(i % 9, i / 9);
      return;
    }
  }
}

// ---- Key filter ----

bool TUserDefDlg::AppMessage(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || editor_->AutoCreate()) return false;
  // Only the grid's own key events: a key the grid passes on reaches its parents unchanged.
  if (watched != Panel_Sudoku || !Panel_Sudoku->hasFocus()) return false;
  return editor_->KeyDown(TranslateKey(*static_cast<QKeyEvent*>(event)).Vk);
}

bool TUserDefDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == PaintBox_Sudoku) {
    if (event->type() == QEvent::Paint) {
      PaintBox_SudokuPaint();
      return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
      auto* me = static_cast<QMouseEvent*>(event);
      if (me->button() == Qt::LeftButton &&
          PaintBox_Sudoku->rect().contains(me->position().toPoint()))
        PaintBox_SudokuClick(me->position().toPoint());
    }
  }
  if (AppMessage(watched, event)) return true;
  return TOKCancelDlg::eventFilter(watched, event);
}

// ---- Buttons ----

void TUserDefDlg::Button_ClearClick() {
  SetAutoCreate(false);
  editor_->Clear();
}

void TUserDefDlg::Button_SwapClick() {
  if (editor_->AutoCreate())
    SetAutoCreate(true);
  else
    editor_->ToggleSolutionDigit();
}

void TUserDefDlg::RadioButton_OptimalClick() {
  env_.GameEngine.State().OptimizeTarget = static_cast<uint8_t>(GetOptimizeTarget());
}

int TUserDefDlg::GetOptimizeTarget() const {
  if (RadioButton_MinFields->isChecked()) return 1;
  if (RadioButton_MaxSteps->isChecked()) return 2;
  return 0;
}

void TUserDefDlg::SetOptimizeTarget(int v) {
  (v == 1   ? RadioButton_MinFields
   : v == 2 ? RadioButton_MaxSteps
            : RadioButton_Optimal)
      ->setChecked(true);
  env_.GameEngine.State().OptimizeTarget = static_cast<uint8_t>(v);
}

void TUserDefDlg::TrackBarChange() {
  if (!editor_->AutoCreate()) return;
  editor_->ShowGivens(TrackBar->value());
}

// ---- Automatic mode ----

bool TUserDefDlg::ShiftHeld() const {
  if (env_.ShiftDown) return env_.ShiftDown();
  return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

void TUserDefDlg::FitHeight(bool on) {
  int h = 2 * Panel_Sudoku->y() + Panel_Sudoku->height() + kBottomHeight + kStatusHeight;
  if (on) h += TrackBar->height() + 10;
  const int delta = h - height();
  setFixedSize(kClientWidth, h);
  // Keeps the pointer over the button it was on, which moved with the bottom panel.
  if (delta != 0 && isVisible()) QCursor::setPos(QCursor::pos() + QPoint(0, delta));
}

void TUserDefDlg::SetAutoCreate(bool on) {
  if (noTimeLimit_) {
    // "Stopp": the reducer ends after its current attempt.
    noTimeLimit_ = false;
    env_.GameEngine.State().TimedOut = true;
    return;
  }
  noTimeLimit_ = ShiftHeld();
  const bool was = editor_->AutoCreate();
  editor_->SetAutoCreateFlag(on);
  TrackBar->setVisible(on);
  Bevel_TrackBar->setVisible(on);
  Label_BesteMoeglichkeit->setVisible(false);
  FitHeight(on);
  if (was != on) StatusPanels[2]->setText(Str(on ? TextId::AutoCaption : TextId::ManualCaption));
  if (on) {
    RunAutomatic();
  } else if (was) {
    Button_AutoCreate->setText(Str(TextId::AutoButtonCaption));
    Button_Swap->setText(Str(TextId::SwitchButtonCaption));
    Panel_Sudoku->setEnabled(true);
    editor_->SetCursorCell(0, 0);
    Panel_Sudoku->setFocus();
  }
  noTimeLimit_ = false;
}

void TUserDefDlg::RunAutomatic() {
  if (noTimeLimit_) {
    Button_AutoCreate->setText(Str(TextId::StopButtonCaption));
    Button_AutoCreate->setEnabled(true);
  } else {
    Button_AutoCreate->setEnabled(false);
  }
  Button_Swap->setText(Str(TextId::RepeatButtonCaption));
  Button_Swap->setEnabled(false);
  Button_Clear->setEnabled(false);
  bool generated = false;
  {
    const BusyCursor busy;
    generated = editor_->GenerateGrid();
  }
  if (!generated) {
    MessageDlgId(TextId::GeneratorTimedOut, MsgDlgType::Error, mbOK, this);
    noTimeLimit_ = false;
    Button_AutoCreate->setEnabled(true);
    SetAutoCreate(false);
    return;
  }
  OKBtn->setEnabled(false);
  CancelBtn->setEnabled(false);
  TrackBar->setVisible(false);
  Label_BesteMoeglichkeit->setVisible(true);
  int32_t best = kCellCount;
  {
    const ScopedValue running(running_, true);
    // A run without a time limit waits for the player's "Stopp".
    const BusyCursor busy(noTimeLimit_ ? Qt::BusyCursor : Qt::WaitCursor);
    best = editor_->ReduceGivens(noTimeLimit_, this);
  }
  Label_BesteMoeglichkeit->setVisible(false);
  OKBtn->setEnabled(true);
  CancelBtn->setEnabled(true);
  TrackBar->setVisible(true);
  {
    const QSignalBlocker block(TrackBar);
    TrackBar->setMinimum(best);
    TrackBar->setValue(best);
  }
  TrackBarChange();
  TrackBar->setFocus();
  Panel_Sudoku->setEnabled(false);
  Button_AutoCreate->setEnabled(true);
  Button_AutoCreate->setText(Str(TextId::ManualButtonCaption));
}

// ---- Closing ----

void TUserDefDlg::done(int result) {
  // No close while an automatic run goes on: it ends first.
  if (running_) return;
  if (result == mrOk && !editor_->Solvable() &&
      MessageDlgId(TextId::NoUniqueSolution, MsgDlgType::Warning, mbOK | mbCancel, this) ==
          mrCancel)
    return;
  // Every close: the list's current item goes back to the edited entry (or none).
  SetListItem(editor_->EditIndex());
  if (editor_->List().Focus) editor_->List().Focus();
  TOKCancelDlg::done(result);
  Guarded(this,
          [this] { env_.Registry.WriteRegInteger(reg::kLastAutoMode.Name, GetOptimizeTarget()); });
}

void TUserDefDlg::reject() {
  done(mrCancel);
}

void TUserDefDlg::closeEvent(QCloseEvent* event) {
  if (running_) {
    event->ignore();
    return;
  }
  TOKCancelDlg::closeEvent(event);
}

}  // namespace nb
