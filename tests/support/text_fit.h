// Whether every text of a shown window can be read: each label's, check box's, radio button's,
// push button's, group box's and list item's text fits its control in the control's font, and
// no two texts are drawn over each other. A label that shows values is also tried with the
// widest values it can show, not only with the one on show.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QWidget>

#include <map>
#include <string>
#include <vector>

namespace nb::test {

namespace text_fit {

// One text as drawn: where it lies in its window and whether its control has room for it.
struct DrawnText {
  const QWidget* Control = nullptr;
  QString Text;
  QRect Need;  // the text's extent, in the control's coordinates
  QRect Room;  // where the control draws it, in the control's coordinates
};

inline QString Describe(const QWidget* w, const QString& text) {
  return w->objectName() + " (" + QString::fromLatin1(w->metaObject()->className()) + ") \"" +
         QString(text).replace('\n', "\\n") + "\"";
}

inline QString RectText(const QRect& r) {
  return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

inline bool ShowsRichText(const QLabel* l) {
  return l->textFormat() == Qt::RichText ||
         (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
}

inline std::vector<DrawnText> LabelText(const QLabel* l) {
  if (l->text().isEmpty()) return {};
  const QRect room =
      l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
  QSize need;
  if (ShowsRichText(l)) {
    QTextDocument doc;
    doc.setDocumentMargin(0);
    doc.setDefaultFont(l->font());
    doc.setHtml(l->text());
    if (l->wordWrap()) doc.setTextWidth(room.width());
    need = QSize(qCeil(doc.idealWidth()), qCeil(doc.size().height()));
  } else {
    int flags = Qt::TextShowMnemonic;
    if (l->wordWrap()) flags |= Qt::TextWordWrap;
    const QFontMetrics fm = l->fontMetrics();
    need = fm.boundingRect(room, flags, l->text()).size();
    // One line is as high as the font; the layout rounds its ascent and descent up each, a
    // pixel row no glyph reaches.
    if (need.height() < 2 * fm.lineSpacing()) need.setHeight(fm.height());
  }
  const QRect placed = QStyle::alignedRect(
      l->layoutDirection(), QStyle::visualAlignment(l->layoutDirection(), l->alignment()), need,
      room);
  return {{l, l->text(), placed, room}};
}

inline std::vector<DrawnText> ButtonText(const QAbstractButton* b) {
  if (b->text().isEmpty()) return {};
  QStyleOptionButton opt;
  opt.initFrom(b);
  opt.text = b->text();
  opt.icon = b->icon();
  opt.iconSize = b->iconSize();
  QStyle::SubElement contents = QStyle::SE_PushButtonContents;
  if (qobject_cast<const QCheckBox*>(b))
    contents = QStyle::SE_CheckBoxContents;
  else if (qobject_cast<const QRadioButton*>(b))
    contents = QStyle::SE_RadioButtonContents;
  else if (!qobject_cast<const QPushButton*>(b))
    return {};
  if (const auto* p = qobject_cast<const QPushButton*>(b);
      p && (p->isDefault() || p->autoDefault()))
    opt.features |= QStyleOptionButton::AutoDefaultButton;
  const QRect room = b->style()->subElementRect(contents, &opt, b);
  QSize need = b->fontMetrics().size(Qt::TextShowMnemonic, b->text());
  int align = Qt::AlignLeft | Qt::AlignVCenter;
  if (contents == QStyle::SE_PushButtonContents) {
    // The glyph takes its width and a gap of 4 pixels beside the caption.
    if (!b->icon().isNull()) need.rwidth() += b->iconSize().width() + 4;
    align = Qt::AlignCenter;
  } else if (!b->icon().isNull()) {
    need.rwidth() += b->iconSize().width() + 4;
  }
  const QRect placed = QStyle::alignedRect(b->layoutDirection(), Qt::Alignment(align), need, room);
  return {{b, b->text(), placed, room}};
}

inline std::vector<DrawnText> GroupBoxTitle(const QGroupBox* g) {
  if (g->title().isEmpty()) return {};
  QStyleOptionGroupBox opt;
  opt.initFrom(g);
  opt.text = g->title();
  opt.lineWidth = 1;
  opt.midLineWidth = 0;
  opt.textAlignment = g->alignment();
  opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  if (g->isFlat()) opt.features |= QStyleOptionFrame::Flat;
  const QRect label =
      g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
  const QSize need = g->fontMetrics().size(Qt::TextShowMnemonic, g->title());
  const QRect placed(label.topLeft(), need);
  return {{g, g->title(), placed, g->rect()}};
}

// The items of a list, each in the width its row shows.
inline std::vector<DrawnText> ListItems(const QListWidget* list) {
  std::vector<DrawnText> texts;
  const QWidget* view = list->viewport();
  for (int i = 0; i < list->count(); ++i) {
    const QListWidgetItem* item = list->item(i);
    const QRect row = list->visualItemRect(item);
    if (item->text().isEmpty() || !row.intersects(view->rect())) continue;
    // The item's padding on each side, as the style draws it.
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    const QRect room = row.adjusted(margin, 0, -margin, 0).intersected(view->rect());
    const QFontMetrics fm(item->font());
    const QRect need(room.topLeft(), QSize(fm.horizontalAdvance(item->text()), fm.height()));
    texts.push_back({view, item->text(), need, room});
  }
  return texts;
}

inline std::vector<DrawnText> TextsOf(const QWidget* w) {
  if (const auto* l = qobject_cast<const QLabel*>(w)) return LabelText(l);
  if (const auto* b = qobject_cast<const QAbstractButton*>(w)) return ButtonText(b);
  if (const auto* g = qobject_cast<const QGroupBox*>(w)) return GroupBoxTitle(g);
  if (const auto* list = qobject_cast<const QListWidget*>(w)) return ListItems(list);
  return {};
}

}  // namespace text_fit

// The widest values a label can show, by its object name; each is tried in its place.
using WidestValues = std::map<QString, QStringList>;

namespace text_fit {

// The label's text as it would be drawn with each of Values in its place.
inline std::vector<DrawnText> LabelWithValues(const QLabel* l, const QStringList& values) {
  std::vector<DrawnText> texts;
  auto* label = const_cast<QLabel*>(l);
  const QString shown = label->text();
  for (const QString& v : values) {
    label->setText(v);
    for (DrawnText& t : LabelText(label)) texts.push_back(t);
  }
  label->setText(shown);
  return texts;
}

}  // namespace text_fit

// What cannot be read in window, one line per fault; empty when every text shows whole.
// Texts that are alike (a text and its shadow) may lie over each other. Every label named in
// Widest is tried with each of its values too; a name that matches no label of the window is a
// fault, so that a renamed label cannot drop out of the check.
inline std::vector<std::string> TextFitProblems(const QWidget& window,
                                                const WidestValues& widest = {}) {
  using namespace text_fit;
  std::vector<std::string> problems;
  std::vector<DrawnText> shown;
  QList<const QWidget*> widgets{&window};
  for (const QWidget* w : window.findChildren<QWidget*>()) widgets << w;
  const auto check = [&problems](const DrawnText& t) {
    if (!t.Room.contains(t.Need))
      problems.push_back(("cut off: " + Describe(t.Control, t.Text) + " needs " + RectText(t.Need) +
                          ", has " + RectText(t.Room))
                             .toStdString());
  };
  // A label that shows values only at times (a progress line) is tried while hidden too.
  std::map<QString, bool> tried;
  for (const auto& [name, values] : widest) tried[name] = false;
  for (const QWidget* w : widgets) {
    const auto* l = qobject_cast<const QLabel*>(w);
    if (!l || l->window() != &window || !widest.count(l->objectName())) continue;
    tried[l->objectName()] = true;
    for (const DrawnText& t : LabelWithValues(l, widest.at(l->objectName()))) {
      check(t);
      if (l->isVisible()) shown.push_back(t);
    }
  }
  for (const auto& [name, found] : tried)
    if (!found) problems.push_back("no label for the widest values of " + name.toStdString());
  for (const QWidget* w : widgets) {
    if (!w->isVisible() || w->window() != &window) continue;
    for (DrawnText& t : TextsOf(w)) {
      check(t);
      shown.push_back(t);
    }
  }
  // Each text where it is drawn: its extent, clipped to its control, in window coordinates.
  const auto onWindow = [&window](const DrawnText& t) {
    const QRect clipped = t.Need.intersected(t.Control->rect());
    return QRect(t.Control->mapTo(&window, clipped.topLeft()), clipped.size());
  };
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j) {
      const DrawnText& a = shown[i];
      const DrawnText& b = shown[j];
      if (a.Control == b.Control || a.Text == b.Text) continue;
      // A label and its shadow are tried with the same values and show them together.
      const auto valuesOf = [&widest](const DrawnText& t) {
        const auto it = widest.find(t.Control->objectName());
        return it == widest.end() ? QStringList() : it->second;
      };
      if (!valuesOf(a).isEmpty() && valuesOf(a) == valuesOf(b)) continue;
      if (onWindow(a).intersects(onWindow(b)))
        problems.push_back(("drawn over each other: " + Describe(a.Control, a.Text) + " at " +
                            RectText(onWindow(a)) + " and " + Describe(b.Control, b.Text) + " at " +
                            RectText(onWindow(b)))
                               .toStdString());
    }
  return problems;
}

// The faults of TextFitProblems, one a line; empty when every text shows whole.
inline std::string TextFitReport(const QWidget& window, const WidestValues& widest = {}) {
  std::string report;
  for (const std::string& p : TextFitProblems(window, widest)) report += p + "\n";
  return report;
}

}  // namespace nb::test
