#include "collection/halloffame/hall_of_fame_dlg.h"

#include <QFontMetrics>
#include <QLabel>
#include <QStringList>
#include <QTextDocumentFragment>

#include "resources/dialog_pictures.h"
#include "ui_hall_of_fame_dlg.h"

namespace nb {

namespace {

QStringList Escaped(const std::vector<std::string>& lines) {
  QStringList list;
  for (const std::string& l : lines) list << QString::fromStdString(l).toHtmlEscaped();
  return list;
}

// The ten lines at the pitch of the face's own height, as Windows draws them: Qt adds the
// face's line gap and rounds up, and the tenth line would not fit its label. A rich text block
// takes a line pitch in percent of Qt's.
QString TenLines(const QStringList& htmlLines) {
  constexpr int kPitchPercent = 96;
  return QStringLiteral("<div style=\"white-space: pre; line-height: %1%\">%2</div>")
      .arg(kPitchPercent)
      .arg(htmlLines.join(QLatin1Char('\n')));
}

// The name of a name line: what stands before its blank, its dots and ":".
QString NameOfLine(QString line) {
  if (line.endsWith(QLatin1Char(':'))) line.chop(1);
  while (line.endsWith(QLatin1Char('.'))) line.chop(1);
  if (line.endsWith(QLatin1Char(' '))) line.chop(1);
  return line;
}

// The name lines as rich text. Fifteen wide letters are wider than the column even without
// dots: such a name is drawn in the largest smaller size at which its line fits, while the
// blank, the dots and ":" keep the column's size, and with it the line's height.
QStringList NameLines(const std::vector<std::string>& lines, const QFont& font, int width) {
  const QFontMetrics column(font);
  const TextWidthFn measure = [&column](const std::string& s) {
    return column.horizontalAdvance(QString::fromStdString(s));
  };
  const int tail = column.horizontalAdvance(QStringLiteral(" :"));
  QStringList html;
  for (const std::string& l : lines) {
    const QString name = NameOfLine(QString::fromStdString(l));
    if (column.horizontalAdvance(name) + tail < width) {
      html << QString::fromStdString(l).toHtmlEscaped();
      continue;
    }
    QFont smaller = font;
    int nameWidth = 0;
    for (int px = font.pixelSize() - 1; px > 1; --px) {
      smaller.setPixelSize(px);
      nameWidth = QFontMetrics(smaller).horizontalAdvance(name);
      if (nameWidth + tail < width) break;
    }
    const int dots = HallOfFameDotCount("", width - nameWidth, measure);
    html << QStringLiteral("<span style=\"font-size: %1px\">%2</span>%3")
                .arg(smaller.pixelSize())
                .arg(name.toHtmlEscaped())
                .arg(QString::fromStdString(" " + std::string(static_cast<size_t>(dots), '.') +
                                            ":"));
  }
  return html;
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
  SetPair(ui_->Label_Names_black, names,
          TenLines(NameLines(lines.Names, names->font(), names->width())));
  SetPair(ui_->Label_Time_black, ui_->Label_Time_yellow, TenLines(Escaped(lines.Times)));
  SetPair(ui_->Label_Count_black, ui_->Label_Count_yellow, TenLines(Escaped(lines.Steps)));
}

QString THallOfFameDlg::LabelText(const char* name) const {
  const auto* label = findChild<QLabel*>(QString::fromLatin1(name));
  if (!label) return {};
  return Qt::mightBeRichText(label->text())
             ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
             : label->text();
}

}  // namespace nb
