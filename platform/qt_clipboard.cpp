#include "platform/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace nb {

namespace {

QClipboard* SystemClipboard() {
  return qGuiApp ? QGuiApplication::clipboard() : nullptr;
}

// Whether the clipboard offers text, from one question to the program that holds it. On X each
// question waits up to Qt's time-out for an owner that never answers, and QMimeData::hasText
// asks twice when no answer came; the list of formats is kept once it has arrived.
bool OffersText(const QMimeData& data) {
  const QStringList formats = data.formats();
  for (const QString& f : formats)
    if (f == QLatin1String("text/uri-list") || f.startsWith(QLatin1String("text/plain")))
      return true;
  return false;
}

}  // namespace

bool QtClipboard::Open() {
  open_ = SystemClipboard() != nullptr;
  return open_;
}

bool QtClipboard::Empty() {
  QClipboard* c = SystemClipboard();
  if (!open_ || !c) return false;
  c->clear();
  return true;
}

bool QtClipboard::SetText(const std::string& text) {
  QClipboard* c = SystemClipboard();
  if (!open_ || !c) return false;
  // The text ends at its first NUL, as a C string handed over would.
  c->setText(QString::fromLatin1(text.c_str()));
  return true;
}

bool QtClipboard::IsTextAvailable() {
  QClipboard* c = SystemClipboard();
  if (!c) return false;
  const QMimeData* data = c->mimeData();
  return data && OffersText(*data);
}

bool QtClipboard::GetText(std::string& text) {
  QClipboard* c = SystemClipboard();
  if (!open_ || !c) return false;
  const QMimeData* data = c->mimeData();
  if (!data || !OffersText(*data)) return false;
  const QByteArray bytes = data->text().toUtf8();
  text.assign(bytes.constData());  // up to the first NUL
  return true;
}

void QtClipboard::Close() {
  open_ = false;
}

}  // namespace nb
