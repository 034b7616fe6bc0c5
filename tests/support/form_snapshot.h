// A dialog's look as lines of text for a golden file: every control it shows with its place in
// the window, its texts, hint and font, the order the Tab key visits the controls, the actions with
// their shortcuts, and a digest of the pixels of each grabbed picture. How the dialog is built
// (in code or from a form, with or without wrapper widgets) does not show; what the player sees
// does. NUMBRA_UPDATE_GOLDEN=1 writes the golden file instead of comparing with it.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStringList>
#include <QTableWidget>
#include <QWidget>

#include <cstdlib>
#include <string>

namespace nb::test::form_snapshot {

// A texture whose every pixel differs from its neighbours, so that a shifted tile shows.
inline QPixmap PatternTexture() {
  QImage image(16, 16, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      image.setPixelColor(x, y, QColor(100 + 9 * x, 60 + 11 * y, 40 + 5 * (x ^ y)));
  return QPixmap::fromImage(image);
}

inline QString Quoted(QString s) {
  return '"' + s.replace('\\', "\\\\").replace('\n', "\\n").replace('"', "\\\"") + '"';
}

inline QString FontText(const QFont& f) {
  const QString size = f.pixelSize() > 0 ? QStringLiteral("%1px").arg(f.pixelSize())
                                         : QStringLiteral("%1pt").arg(f.pointSizeF());
  return QStringLiteral("%1/%2/%3%4")
      .arg(f.family(), size)
      .arg(f.weight())
      .arg(f.italic() ? QStringLiteral("/italic") : QString());
}

// Unnamed plain widgets only hold others; Qt's own parts of a control are named "qt_...".
inline bool Shown(const QWidget* w) {
  if (w->objectName().startsWith(QLatin1String("qt_"))) return false;
  return !(w->objectName().isEmpty() && w->metaObject() == &QWidget::staticMetaObject &&
           !w->autoFillBackground() && w->styleSheet().isEmpty());
}

inline QString Texts(const QWidget* w) {
  QStringList texts;
  if (const auto* l = qobject_cast<const QLabel*>(w)) {
    texts << Quoted(l->text());
    if (l->pixmap().isNull()) {
      texts << QStringLiteral("align=%1").arg(l->alignment().toInt());
    } else {
      texts << QStringLiteral("picture=%1x%2").arg(l->pixmap().width()).arg(l->pixmap().height());
    }
    if (l->wordWrap()) texts << QStringLiteral("wrap");
    if (l->buddy()) texts << "buddy=" + l->buddy()->objectName();
  }
  if (const auto* b = qobject_cast<const QAbstractButton*>(w)) texts << Quoted(b->text());
  if (const auto* list = qobject_cast<const QListWidget*>(w))
    for (int i = 0; i < list->count(); ++i) texts << Quoted(list->item(i)->text());
  if (const auto* t = qobject_cast<const QTableWidget*>(w)) {
    for (int c = 0; c < t->columnCount(); ++c)
      texts << QStringLiteral("column=%1").arg(t->columnWidth(c));
    for (int r = 0; r < t->rowCount(); ++r)
      for (int c = 0; c < t->columnCount(); ++c)
        if (const QTableWidgetItem* item = t->item(r, c))
          texts << Quoted(item->text() + item->data(Qt::UserRole).toString());
  }
  return texts.join(' ');
}

inline QString ControlLine(const QWidget& window, const QWidget* w) {
  const QPoint at = w->mapTo(&window, QPoint(0, 0));
  QString line = QStringLiteral("%1 %2 %3,%4 %5x%6")
                     .arg(QString::fromLatin1(w->metaObject()->className()),
                          w->objectName().isEmpty() ? QStringLiteral("-") : w->objectName())
                     .arg(at.x())
                     .arg(at.y())
                     .arg(w->width())
                     .arg(w->height());
  if (!w->isEnabled()) line += QStringLiteral(" disabled");
  line += " font=" + FontText(w->font());
  if (w->cursor().shape() != Qt::ArrowCursor)
    line += QStringLiteral(" cursor=%1").arg(w->cursor().shape());
  const QVariant tag = w->property("Tag");
  if (tag.isValid()) line += " tag=" + tag.toString();
  if (!w->styleSheet().isEmpty()) line += " css=" + Quoted(w->styleSheet());
  if (!w->toolTip().isEmpty()) line += " tip=" + Quoted(w->toolTip());
  const QString texts = Texts(w);
  if (!texts.isEmpty()) line += ' ' + texts;
  return line;
}

// One line per control the window shows now, sorted, so that only what is seen decides the
// order.
inline QString Controls(const QWidget& window) {
  QStringList lines;
  for (const QWidget* w : window.findChildren<QWidget*>())
    if (w->isVisibleTo(&window) && Shown(w)) lines << ControlLine(window, w);
  lines.sort();
  return lines.join('\n');
}

// The controls the Tab key can reach, in the order it visits them.
inline QString TabOrder(const QWidget& window) {
  QStringList names;
  for (QWidget* w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain())
    if ((w->focusPolicy() & Qt::TabFocus) && Shown(w))
      names << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                          : w->objectName());
  return "tab " + names.join(' ');
}

inline QString Actions(const QWidget& window) {
  QStringList lines;
  for (const QAction* a : window.actions())
    lines << QStringLiteral("action %1 %2 %3%4")
                 .arg(a->objectName(), Quoted(a->text()), a->shortcut().toString())
                 .arg(a->isEnabled() ? QString() : QStringLiteral(" disabled"));
  return lines.join('\n');
}

inline QString Picture(const QString& name, const QImage& grab) {
  const QImage rgb = grab.convertToFormat(QImage::Format_RGB32);
  QCryptographicHash hash(QCryptographicHash::Sha1);
  for (int y = 0; y < rgb.height(); ++y)
    hash.addData(
        QByteArrayView(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 4));
  return QStringLiteral("picture %1 %2x%3 %4")
      .arg(name)
      .arg(rgb.width())
      .arg(rgb.height())
      .arg(QString::fromLatin1(hash.result().toHex()));
}

// Everything the window shows at this moment, and the picture of it under Name.
inline QString Describe(QWidget& window, const QString& name) {
  return Controls(window) + '\n' + TabOrder(window) + '\n' + Actions(window) + '\n' +
         Picture(name, window.grab().toImage());
}

inline void ExpectGolden(const QString& path, const QString& text) {
  QFile file(path);
  const char* update = std::getenv("NUMBRA_UPDATE_GOLDEN");
  if (update && *update == '1') {
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(text.toUtf8() + '\n');
    return;
  }
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  const QString golden = QString::fromUtf8(file.readAll()).chopped(1);
  // Line by line, so that a failure names the controls that changed.
  const QStringList want = golden.split('\n');
  const QStringList got = text.split('\n');
  for (const QString& line : want)
    EXPECT_TRUE(got.contains(line)) << "gone: " << line.toStdString();
  for (const QString& line : got) EXPECT_TRUE(want.contains(line)) << "new: " << line.toStdString();
  EXPECT_TRUE(got == want) << "the same lines in another order";
}

}  // namespace nb::test::form_snapshot
