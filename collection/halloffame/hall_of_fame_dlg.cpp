#include "collection/halloffame/hall_of_fame_dlg.h"

#include <QFontMetrics>
#include <QLabel>
#include <QStringList>
#include <QTextDocumentFragment>

#include "resources/dialog_pictures.h"
#include "ui_hall_of_fame_dlg.h"

namespace nb {

namespace {

QString Joined(const std::vector<std::string>& lines) {
  QStringList list;
  for (const std::string& l : lines) list << QString::fromStdString(l);
  return list.join(QLatin1Char('\n'));
}

// The ten lines at the pitch of the face's own height, as Windows draws them: Qt adds the
// face's line gap and rounds up, and the tenth line would not fit its label. A rich text block
// takes a line pitch in percent of Qt's.
QString TenLines(const std::vector<std::string>& lines) {
  constexpr int kPitchPercent = 96;
  return QStringLiteral("<div style=\"white-space: pre; line-height: %1%\">%2</div>")
      .arg(kPitchPercent)
      .arg(Joined(lines).toHtmlEscaped());
}

void SetPair(QLabel* shadow, QLabel* text, const QString& s) {
  shadow->setText(s);
  text->setText(s);
}

}  // namespace

THallOfFameDlg::THallOfFameDlg(const PictureLoader& loadPicture, QWidget* parent)
    : TPictureDlg(static_cast<int>(kBitmapHallOfFame), loadPicture, parent),
      ui_(std::make_unique<Ui::THallOfFameDlg>()) {
  ui_->setupUi(this);
  FormCreate(ui_->Image_Background, ui_->RxSwitch_OK, kBitmapHallOfFameSwitchOff,
             kBitmapHallOfFameSwitchOn);
}

THallOfFameDlg::~THallOfFameDlg() = default;

void THallOfFameDlg::SetTable(const QString& title, const THallOfFameTable& table) {
  QLabel* names = ui_->Label_Names_yellow;
  names->ensurePolished();  // the style sheet sets the font
  const QFontMetrics metrics(names->font());
  const HallOfFameLines lines =
      HallOfFameDisplayLines(table, names->width(), [&metrics](const std::string& s) {
        return metrics.horizontalAdvance(QString::fromStdString(s));
      });
  SetPair(ui_->Label_SudokuNr_black, ui_->Label_SudokuNr_green, title);
  SetPair(ui_->Label_Names_black, names, TenLines(lines.Names));
  SetPair(ui_->Label_Time_black, ui_->Label_Time_yellow, TenLines(lines.Times));
  SetPair(ui_->Label_Count_black, ui_->Label_Count_yellow, TenLines(lines.Steps));
}

QString THallOfFameDlg::LabelText(const char* name) const {
  const auto* label = findChild<QLabel*>(QString::fromLatin1(name));
  if (!label) return {};
  return Qt::mightBeRichText(label->text())
             ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
             : label->text();
}

}  // namespace nb
