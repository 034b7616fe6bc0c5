#include "collection/samples/samples_dlg.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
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
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <utility>

#include "collection/print/printing.h"
#include "engine/conv_tab.h"
#include "engine/engine.h"
#include "engine/puzzle_string.h"
#include "foundation/nb_messages.h"
#include "foundation/texts.h"
#include "platform/settings_store.h"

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

QString Hint(std::initializer_list<const char*> lines) {
  QString text;
  for (const char* line : lines) text += QString::fromUtf8(line) + QLatin1Char('\n');
  return text;
}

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
    : TOKCancelDlg(context.GlobalShowHint, context.BkgndImage, parent), c_(std::move(context)) {
  setWindowTitle(QStringLiteral("Beispiele"));

  auto* client = new QHBoxLayout(Background_Client);
  client->setContentsMargins(0, 0, 0, 0);
  client->setSpacing(0);
  ListBox_Sudoku = new QListView(Background_Client);
  ListBox_Sudoku->setObjectName(QStringLiteral("ListBox_Sudoku"));
  ListBox_Sudoku->setViewMode(QListView::ListMode);
  ListBox_Sudoku->setFlow(QListView::TopToBottom);
  ListBox_Sudoku->setWrapping(true);
  ListBox_Sudoku->setResizeMode(QListView::Adjust);
  ListBox_Sudoku->setUniformItemSizes(true);
  ListBox_Sudoku->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListBox_Sudoku->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
  ListBox_Sudoku->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ListBox_Sudoku->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  ListBox_Sudoku->setSpacing(0);
  ListBox_Sudoku->setFrameShape(QFrame::NoFrame);
  QPalette pal = ListBox_Sudoku->palette();
  pal.setColor(QPalette::Base, kListColour);
  ListBox_Sudoku->setPalette(pal);
  ListBox_Sudoku->setToolTip(
      Hint({"Bitte wähle hier ein Sudoku aus und übernimm",
            "dieses durch Klick auk OK oder Doppelklick", "auf das Sudoku ins Spielfeld."}));
  model_ = new SamplesModel(*this);
  model_->setParent(this);
  ListBox_Sudoku->setModel(model_);
  auto* delegate = new ThumbnailDelegate(*this);
  delegate->setParent(this);
  ListBox_Sudoku->setItemDelegate(delegate);
  client->addWidget(ListBox_Sudoku, 1);

  Panel_Modify = new QWidget(Background_Client);
  Panel_Modify->setObjectName(QStringLiteral("Panel_Modify"));
  Panel_Modify->setFixedWidth(46);
  auto* modify = new QVBoxLayout(Panel_Modify);
  modify->setContentsMargins(4, 8, 4, 8);
  auto* trackBarKeys = new TrackBarKeys(this);
  const auto slider = [&](const char* name, int max, const char* caption, QLabel*& label,
                          const QString& hint) {
    auto* s = new QSlider(Qt::Vertical, Panel_Modify);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(0, max);
    // 0 at the top, and the keys move the thumb the way they point.
    s->setInvertedAppearance(true);
    s->installEventFilter(trackBarKeys);
    s->setTickPosition(QSlider::TicksLeft);
    s->setTickInterval(1);
    s->setPageStep(1);
    s->setToolTip(hint);
    label = new QLabel(QString::fromUtf8(caption), Panel_Modify);
    label->setObjectName(QStringLiteral("Label_") + QString::fromLatin1(name).mid(9));
    label->setBuddy(s);
    label->setAlignment(Qt::AlignCenter);
    modify->addWidget(s, 1, Qt::AlignHCenter);
    modify->addWidget(label);
    connect(s, &QSlider::valueChanged, this, [this] { TrackBar_ModifyChange(); });
    return s;
  };
  TrackBar_Direction = slider(
      "TrackBar_Direction", 7, "&Drehen", Label_Direction,
      Hint({"Dieser Schieberegler dreht und spiegelt", "alle Sudokus in den 8 Schritten: Normal,",
            "90°/180°/270° gegen Uhrzeigersinn und", "alle 4 gespiegelte Varianten ."}));
  TrackBar_NumShift = slider("TrackBar_NumShift", 8, "&Versch.", Label_NumShift,
                             Hint({"Dieser Schieberegler verschiebt die Werte der",
                                   "Ziffern um 0 bis +8. Ergeben sich dabei Zahlen",
                                   "größer als 9, wird wieder bei 1 weitergezählt."}));
  client->addWidget(Panel_Modify);

  // The bottom strip: the list commands beside OK and Cancel, then the info box.
  QWidget* strip = Background_Bottom;
  const int y = OKBtn->y();
  const int h = OKBtn->height();
  const auto button = [&](const char* name, const char* caption, int x, const QString& hint) {
    auto* b = new QPushButton(QString::fromUtf8(caption), strip);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, y, 70, h);
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
  };
  OKBtn->setGeometry(8, y, 70, h);
  CancelBtn->setGeometry(83, y, 70, h);
  Button_UserDef = button("Button_UserDef", "&Eigenes", 170,
                          Hint({"Öffnet ein Fenster, indem ein eigenes",
                                "Sudoku eingegeben oder vom Programm", "berechnet werden kann."}));
  Button_Reset = button("Button_Reset", "&Reset", 245,
                        Hint({"Setzt die Beispiel-Liste auf die vom Programm",
                              "bereitgestellten Sudokus zurück. Alle eigenen",
                              "oder automatisch berechneten Sudokus", "werden gelöscht."}));
  Button_Delete = button("Button_Delete", "&Löschen", 320,
                         Hint({"Löscht die in der Liste markierten Sudokus.",
                               "Die vorgegebenen Vorlagen können nicht", "gelöscht werde."}));
  Button_Edit =
      button("Button_Edit", "&Bearbeiten", 395,
             Hint({"Öffnet ein Fenster, in dem eines der selbst ein-",
                   "gegebenen oder vom Programm berechneten", "Sudokus bearbeitet werden kann."}));
  Button_Print =
      button("Button_Print", "&Drucken", 470,
             Hint({"Druckt die ausgewählten Sudokus und,", "wenn gewünscht, die Auflösung."}));
  for (int x : {160, 547}) {
    auto* bevel = new QFrame(strip);
    bevel->setFrameShape(QFrame::VLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(x, 4, 2, 33);
  }
  auto* info = new QFrame(strip);
  info->setObjectName(QStringLiteral("Bevel_Info"));
  info->setFrameShape(QFrame::Panel);
  info->setFrameShadow(QFrame::Raised);
  info->setGeometry(557, 8, 275, 25);
  QFont labelFont(QStringLiteral("Arial"));
  labelFont.setBold(true);
  labelFont.setPixelSize(13);
  const auto label = [&](const char* name, const char* text, int x, int w) {
    auto* l = new QLabel(QString::fromUtf8(text), strip);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(labelFont);
    QPalette lp = l->palette();
    lp.setColor(QPalette::WindowText, kLabelColour);
    l->setPalette(lp);
    l->setGeometry(x, 12, w, 17);
    return l;
  };
  // Each caption just left of its value, all six inside the info box's frame.
  Label_RNumberCaption = label("Label_RNumberCaption", "Sud.-Nr.:", 562, 56);
  Label_RNumber = label("Label_RNumber", "0000.1.1", 620, 58);
  Label_FieldsCaption = label("Label_FieldsCaption", "Felder:", 680, 45);
  Label_Fields = label("Label_Fields", "81", 727, 18);
  Label_StepsCaption = label("Label_StepsCaption", "Schritte:", 749, 55);
  Label_Steps = label("Label_Steps", "000", 805, 25);

  const auto action = [&](const char* name, const char* text, QKeySequence key) {
    auto* a = new QAction(QString::fromUtf8(text), this);
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) a->setShortcut(key);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(a);
    return a;
  };
  Action_DeleteSudoku = action("Action_DeleteSudoku", "&Löschen", QKeySequence(Qt::Key_Delete));
  Action_EditSudoku = action("Action_EditSudoku", "&Bearbeiten", {});
  Action_UserDef = action("Action_UserDef", "&Eigenes Sudoku", QKeySequence(Qt::Key_Insert));
  Action_Reset = action("Action_Reset", "&Zurücksetzen", {});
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
  std::vector<std::string> own;
  try {
    own = LoadOwnSamples(c_.Store, c_.SamplesKey);
  } catch (const std::exception& e) {
    if (c_.ShowError) c_.ShowError(e.what());
  }
  list_.Load(LoadBuiltinSamples(LoadStr), own);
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
    if (c_.ShowError) c_.ShowError(e.what());
  }
  if (c_.Game.WhenIdle && c_.Game.GetSudokuNumber && c_.Game.SetSudokuNumber) {
    SamplesGameAccess game = c_.Game;
    game.WhenIdle([game, builtin] {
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
  if (c_.Game.WhenIdle && c_.Game.GetSudokuNumber && c_.Game.SetSudokuNumber) {
    SamplesGameAccess game = c_.Game;
    game.WhenIdle([game, deleted] {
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
    if (c_.ShowError) c_.ShowError(e.what());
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
    if (c_.ShowError) c_.ShowError(e.what());
  }
}

void TGetSampleDlg::OKBtnClick() {
  if (stored_) return;
  stored_ = true;
  if (c_.State.RegistryWriteProtect) return;
  try {
    StoreOwnSamples(c_.Store, c_.SamplesKey, list_.OwnEntries());
  } catch (const std::exception& e) {
    if (c_.ShowError) c_.ShowError(e.what());
  }
}

void TGetSampleDlg::done(int result) {
  OKBtnClick();
  TOKCancelDlg::done(result);
}

}  // namespace nb
