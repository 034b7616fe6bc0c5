#include "collection/samples/samples_dlg.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>
#include <iterator>
#include <utility>

#include "collection/own_puzzle_settings.h"
#include "collection/print/printing.h"
#include "engine/conv_tab.h"
#include "engine/engine.h"
#include "engine/puzzle_string.h"
#include "foundation/nb_messages.h"
#include "foundation/texts.h"
#include "platform/settings_store.h"
#include "ui_samples_dlg.h"

namespace nb {

namespace {

// The keys of a vertical slider whose 0 lies at the top, as the platform's trackbar takes them:
// Down, Right and Page Down move the thumb down (to higher values), Up, Left and Page Up up.
class TrackBarKeys : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* slider = qobject_cast<QSlider*>(watched);
    if (!slider || event->type() != QEvent::KeyPress) return false;
    using A = QAbstractSlider;
    static constexpr std::pair<int, A::SliderAction> kKeys[] = {
        {Qt::Key_Down, A::SliderSingleStepAdd},   {Qt::Key_Right, A::SliderSingleStepAdd},
        {Qt::Key_Up, A::SliderSingleStepSub},     {Qt::Key_Left, A::SliderSingleStepSub},
        {Qt::Key_PageDown, A::SliderPageStepAdd}, {Qt::Key_PageUp, A::SliderPageStepSub},
        {Qt::Key_Home, A::SliderToMinimum},       {Qt::Key_End, A::SliderToMaximum},
    };
    const int key = static_cast<QKeyEvent*>(event)->key();
    const auto* found = std::find_if(std::begin(kKeys), std::end(kKeys),
                                     [key](const auto& k) { return k.first == key; });
    if (found == std::end(kKeys)) return false;
    slider->triggerAction(found->second);
    return true;
  }
};

const QColor kListColour(204, 204, 204);
const QColor kGivenColour(255, 204, 204);
const QColor kLabelColour(128, 0, 128);

// The 1-pixel edges of the platform's frames: light above and left, dark below and right for a
// raised edge, the other way round for a sunken one.
void DrawEdge(QPainter& p, const QRect& r, bool raised) {
  const QColor light = QApplication::palette().color(QPalette::Light);
  const QColor dark = QApplication::palette().color(QPalette::Mid);
  const int l = r.left(), t = r.top(), rt = r.left() + r.width() - 1, b = r.top() + r.height() - 1;
  p.setPen(raised ? light : dark);
  p.drawLine(l, t, rt - 1, t);
  p.drawLine(l, t, l, b - 1);
  p.setPen(raised ? dark : light);
  p.drawLine(l, b, rt, b);
  p.drawLine(rt, t, rt, b);
}

}  // namespace

int SamplesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : dlg_.List().Count();
}

QVariant SamplesModel::data(const QModelIndex& index, int role) const {
  if (role == Qt::AccessibleTextRole || role == Qt::ToolTipRole)
    return QString::fromStdString(dlg_.GetSampleNumber(index.row()));
  return {};
}

QSize ThumbnailDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  const int width = dlg_.ListBox_Sudoku ? dlg_.ListBox_Sudoku->viewport()->width() : 0;
  return {std::max(1, width / TGetSampleDlg::kColumns), TGetSampleDlg::kItemHeight};
}

void ThumbnailDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  const QRect r = option.rect;
  QPixmap picture(r.size());
  {
    QPainter canvas(&picture);
    // Item 0's corner: unscrolled, every thumbnail shows the same part of the texture.
    const QRect first = dlg_.ListBox_Sudoku->visualRect(dlg_.ListBox_Sudoku->model()->index(0, 0));
    dlg_.DrawSudokuItem(canvas, dlg_.GetTransformedSample(index.row()), r.size(),
                        (option.state & QStyle::State_Selected) != 0, first.topLeft());
  }
  painter->drawPixmap(r.topLeft(), picture);
  if (option.state & QStyle::State_HasFocus) {
    QStyleOptionFocusRect focus;
    focus.rect = r;
    focus.state = option.state;
    QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter);
  }
}

TGetSampleDlg::TGetSampleDlg(SamplesDlgContext context, QWidget* parent)
    : TOKCancelDlg(context.GlobalShowHint, context.BkgndImage, parent),
      ui_(std::make_unique<Ui::TGetSampleDlg>()),
      c_(std::move(context)) {
  ui_->setupUi(this);
  ListBox_Sudoku = ui_->ListBox_Sudoku;
  Panel_Modify = ui_->Panel_Modify;
  Background_Modify = ui_->Background_Modify;
  TrackBar_Direction = ui_->TrackBar_Direction;
  TrackBar_NumShift = ui_->TrackBar_NumShift;
  Label_Direction = ui_->Label_Direction;
  Label_NumShift = ui_->Label_NumShift;
  Button_UserDef = ui_->Button_UserDef;
  Button_Reset = ui_->Button_Reset;
  Button_Delete = ui_->Button_Delete;
  Button_Edit = ui_->Button_Edit;
  Button_Print = ui_->Button_Print;
  Label_RNumberCaption = ui_->Label_RNumberCaption;
  Label_RNumber = ui_->Label_RNumber;
  Label_FieldsCaption = ui_->Label_FieldsCaption;
  Label_Fields = ui_->Label_Fields;
  Label_StepsCaption = ui_->Label_StepsCaption;
  Label_Steps = ui_->Label_Steps;
  Action_DeleteSudoku = ui_->Action_DeleteSudoku;
  Action_EditSudoku = ui_->Action_EditSudoku;
  Action_UserDef = ui_->Action_UserDef;
  Action_Reset = ui_->Action_Reset;

  // The form's two parts go where the frame has them: the list and the sliders onto the client
  // background, the list commands and the info box onto the bottom strip beside OK and Cancel.
  auto* client = new QHBoxLayout(Background_Client);
  client->setContentsMargins(0, 0, 0, 0);
  client->addWidget(ui_->ClientArea);
  for (QWidget* w : ui_->BottomArea->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    w->setParent(Background_Bottom);
  delete ui_->BottomArea;
  OKBtn->setGeometry(8, OKBtn->y(), 70, OKBtn->height());
  CancelBtn->setGeometry(83, CancelBtn->y(), 70, CancelBtn->height());
  Background_Modify->lower();
  Background_Modify->SetBkgndImage(BkgndImage());

  QPalette pal = ListBox_Sudoku->palette();
  pal.setColor(QPalette::Base, kListColour);
  ListBox_Sudoku->setPalette(pal);
  model_ = new SamplesModel(*this);
  model_->setParent(this);
  ListBox_Sudoku->setModel(model_);
  auto* delegate = new ThumbnailDelegate(*this);
  delegate->setParent(this);
  ListBox_Sudoku->setItemDelegate(delegate);

  // 0 at the top, and the keys move the thumb the way they point.
  auto* trackBarKeys = new TrackBarKeys(this);
  for (QSlider* s : {TrackBar_Direction, TrackBar_NumShift}) {
    s->installEventFilter(trackBarKeys);
    connect(s, &QSlider::valueChanged, this, [this] { TrackBar_ModifyChange(); });
  }

  // Forms know point sizes only; the info box's font is 13 pixels high.
  QFont labelFont(QStringLiteral("Arial"));
  labelFont.setBold(true);
  labelFont.setPixelSize(13);
  for (QLabel* l : {Label_RNumberCaption, Label_RNumber, Label_FieldsCaption, Label_Fields,
                    Label_StepsCaption, Label_Steps}) {
    l->setFont(labelFont);
    QPalette lp = l->palette();
    lp.setColor(QPalette::WindowText, kLabelColour);
    l->setPalette(lp);
  }

  connect(Action_DeleteSudoku, &QAction::triggered, this, [this] { Button_DeleteClick(); });
  connect(Action_EditSudoku, &QAction::triggered, this, [this] { Button_UserDefClick(true); });
  connect(Action_UserDef, &QAction::triggered, this, [this] { Button_UserDefClick(false); });
  connect(Action_Reset, &QAction::triggered, this, [this] { Button_ResetClick(); });
  connect(Button_UserDef, &QPushButton::clicked, Action_UserDef, &QAction::trigger);
  connect(Button_Reset, &QPushButton::clicked, Action_Reset, &QAction::trigger);
  connect(Button_Delete, &QPushButton::clicked, Action_DeleteSudoku, &QAction::trigger);
  connect(Button_Edit, &QPushButton::clicked, Action_EditSudoku, &QAction::trigger);
  connect(Button_Print, &QPushButton::clicked, this, [this] { Button_PrintClick(); });
  connect(ListBox_Sudoku->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { SelectionChanged(); });
  connect(ListBox_Sudoku->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { ListBox_SudokuClick(); });
  connect(ListBox_Sudoku, &QListView::doubleClicked, this, [this] { accept(); });

  // Two rows of items above the scroll bar and the bottom strip.
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  setFixedSize(kClientWidth, scrollBar + 2 * kItemHeight + Panel_Bottom->height() + 4);
  LoadSampleList();
  ListBox_Sudoku->setFocus();
}

TGetSampleDlg::~TGetSampleDlg() = default;

void TGetSampleDlg::LoadSampleList() {
  // A read error leaves the dialog: a list shown without the stored puzzles would be stored
  // over them when it closes. One transaction looks at the file once, not at every value.
  const SettingsStore::Transaction read(c_.Store);
  list_.Load(BuiltInPuzzles(), ReadOwnPuzzles(read).Puzzles);
  model_->Reset();
  ShowSelection();
  UpdateControls();
  Button_Reset->setEnabled(list_.HasOwn());
}

std::string TGetSampleDlg::GetTransformedSample(int32_t index) const {
  if (index < 0 || index >= list_.Count()) return {};
  return TransformSudoku(list_.Entries()[static_cast<size_t>(index)], TrackBar_NumShift->value(),
                         static_cast<uint8_t>(TrackBar_Direction->value()));
}

std::string TGetSampleDlg::GetSampleNumber(int32_t index) const {
  if (index < 0 || index >= list_.Count()) return {};
  return SampleNumberText(index, TrackBar_Direction->value(), TrackBar_NumShift->value());
}

void TGetSampleDlg::SelectSample(int32_t index, bool select) {
  list_.SelectSample(index, select);
  ShowSelection();
  UpdateControls();
}

void TGetSampleDlg::ShowSelection() {
  syncing_ = true;
  QItemSelectionModel* sel = ListBox_Sudoku->selectionModel();
  QItemSelection ranges;
  int first = -1;
  for (int32_t i = 0; i <= list_.Count(); ++i) {
    const bool on = i < list_.Count() && list_.Selected(i);
    if (on && first < 0) first = i;
    if (!on && first >= 0) {
      ranges.select(model_->index(first), model_->index(i - 1));
      first = -1;
    }
  }
  sel->select(ranges, QItemSelectionModel::ClearAndSelect);
  if (list_.ItemIndex() >= 0) {
    const QModelIndex current = model_->index(list_.ItemIndex());
    sel->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    ListBox_Sudoku->scrollTo(current);
  } else {
    sel->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  }
  syncing_ = false;
}

void TGetSampleDlg::SelectionChanged() {
  if (syncing_) return;
  // The view's selection is the list's; only the changed ranges are copied.
  list_.ClearSelection();
  for (const QItemSelectionRange& r : ListBox_Sudoku->selectionModel()->selection())
    for (int row = r.top(); row <= r.bottom(); ++row) list_.SetSelected(row, true);
  UpdateControls();
}

void TGetSampleDlg::ListBox_SudokuClick() {
  if (syncing_) return;
  list_.SetItemIndex(ListBox_Sudoku->currentIndex().row());
  UpdateControls();
}

void TGetSampleDlg::UpdateControls() {
  Button_Delete->setEnabled(list_.AnySelected() && !list_.BuiltinSelected());
  Button_Edit->setEnabled(list_.ItemIndex() >= list_.BuiltinCount());
  Button_Print->setEnabled(list_.AnySelected());
  UpdateSampleInfo();
}

void TGetSampleDlg::UpdateSampleInfo() {
  const std::string puzzle = GetSelectedSample();
  if (list_.ItemIndex() < 0) {
    Label_Steps->clear();
    Label_RNumber->clear();
    Label_Fields->setText(QStringLiteral("0"));
    return;
  }
  // A solve of its own: a run on the main board keeps its step count.
  TBoardRecord b;
  int32_t steps = 0;
  const bool solved = SudokuToRecord(b, puzzle) && c_.GameEngine.SolveSilently(b, steps);
  Label_Steps->setText(solved ? QString::number(steps) : QStringLiteral("?"));
  Label_RNumber->setText(QString::fromStdString(GetSelectedSampleNumber()));
  Label_Fields->setText(QString::number(CountGivens(puzzle)));
}

void TGetSampleDlg::DrawSudokuItem(QPainter& canvas, const std::string& puzzle, QSize size,
                                   bool selected, QPoint tileOrigin) const {
  const QRect all(QPoint(0, 0), size);
  canvas.fillRect(all, selected ? QApplication::palette().color(QPalette::Highlight) : kListColour);
  const QRect inset = all.adjusted(3, 3, -3, -3);
  TileBitmap(canvas, BkgndImage(), inset, tileOrigin);
  DrawEdge(canvas, inset, true);
  canvas.setFont(QApplication::font());
  const size_t used = std::min<size_t>(puzzle.size(), kCellCount);
  size_t i = 0;
  for (int br = 0; br < 3; ++br)
    for (int cr = 0; cr < 3; ++cr)
      for (int bc = 0; bc < 3; ++bc)
        for (int cc = 0; cc < 3; ++cc, ++i) {
          const QRect cell(bc * 50 + 6 + cc * 16, br * 50 + 6 + cr * 16, 15, 15);
          DrawEdge(canvas, cell, false);
          const char ch = i < used ? puzzle[i] : '0';
          if (ch < '1' || ch > '9') continue;
          const QRect inner = cell.adjusted(1, 1, -1, -1);
          canvas.fillRect(inner, kGivenColour);
          canvas.setPen(Qt::black);
          canvas.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, QString(QLatin1Char(ch)));
        }
}

void TGetSampleDlg::TrackBar_ModifyChange() {
  ListBox_Sudoku->viewport()->update();
  UpdateSampleInfo();
}

bool TGetSampleDlg::Confirm(TextId text) {
  if (c_.ConfirmYesNo) return c_.ConfirmYesNo(text);
  return MessageDlgId(text, MsgDlgType::Confirmation, mbYes | mbNo, this) == mrYes;
}

void TGetSampleDlg::Button_UserDefClick(bool edit) {
  if (!c_.Editor) return;
  std::unique_ptr<OwnPuzzleEditor> editor = c_.Editor(this, *this, edit);
  if (!editor) return;
  if (editor->Execute()) {
    std::string board = editor->Board();
    // An entry is replaced only when the editor worked on that own entry; else it is new.
    const int32_t at = editor->EditIndex();
    if (editor->EditMode() && at >= list_.BuiltinCount() && at < list_.Count()) {
      list_.Replace(at, std::move(board));
      model_->Changed(at);
      UpdateSampleInfo();
    } else {
      list_.Append(std::move(board));
      model_->Appended(list_.Count() - 1);
      SelectSample(list_.Count() - 1, true);
    }
  }
  editor.reset();
  Button_Reset->setEnabled(list_.HasOwn());
}

void TGetSampleDlg::Button_ResetClick() {
  if (!Confirm(TextId::ConfirmDeleteAllOwnPuzzles)) return;
  list_.ResetOwn();
  model_->Reset();
  ShowSelection();
  UpdateControls();
  Button_Reset->setEnabled(false);
  const int32_t builtin = list_.BuiltinCount();
  try {
    ResetHallOfFame(c_.Store, c_.HallOfFameKey, builtin);
  } catch (const std::exception& e) {
    if (c_.ShowError) c_.ShowError(e);
  }
  if (c_.Game.RunAfterAutoRun && c_.Game.GetSudokuNumber && c_.Game.SetSudokuNumber) {
    SamplesGameAccess game = c_.Game;
    game.RunAfterAutoRun([game, builtin] {
      if (game.GetSudokuNumber() > builtin) game.SetSudokuNumber(0);
    });
  }
}

void TGetSampleDlg::Button_DeleteClick() {
  if (!Confirm(TextId::ConfirmDeleteSelectedOwnPuzzles)) return;
  const std::vector<int32_t> deleted = list_.DeleteSelectedOwn();
  model_->Reset();
  ShowSelection();
  UpdateControls();
  if (deleted.empty()) return;
  if (c_.Game.RunAfterAutoRun && c_.Game.GetSudokuNumber && c_.Game.SetSudokuNumber) {
    SamplesGameAccess game = c_.Game;
    game.RunAfterAutoRun([game, deleted] {
      try {
        const int32_t n = game.GetSudokuNumber();
        if (n != 0) game.SetSudokuNumber(RenumberAfterDelete(n, deleted));
      } catch (const std::exception&) {
        // The game keeps its number; the list and the hall of fame are what matter here.
      }
    });
  }
  try {
    RenumberHallOfFame(c_.Store, c_.HallOfFameKey, deleted, list_.BuiltinCount());
  } catch (const std::exception& e) {
    if (c_.ShowError) c_.ShowError(e);
  }
}

void TGetSampleDlg::Button_PrintClick() {
  std::vector<ListPrintEntry> entries;
  for (int32_t i : list_.SelectedIndices())
    entries.push_back({GetSampleNumber(i), GetTransformedSample(i)});
  if (entries.empty()) return;
  try {
    if (c_.Print)
      c_.Print(this, entries);
    else
      PrintSelectedSamples(this, c_.GameEngine, entries, c_.Version);
  } catch (const std::exception& e) {
    if (c_.ShowError) c_.ShowError(e);
  }
}

void TGetSampleDlg::OKBtnClick() {
  if (stored_) return;
  stored_ = true;
  if (c_.WriteProtected) return;
  try {
    StoreOwnPuzzles(c_.Store, list_.OwnEntries());
  } catch (const std::exception& e) {
    if (c_.ShowError) c_.ShowError(e);
  }
}

void TGetSampleDlg::done(int result) {
  OKBtnClick();
  TOKCancelDlg::done(result);
}

}  // namespace nb
