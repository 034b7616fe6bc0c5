#include "platform/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace nb {

namespace {

QClipboard* SystemClipboard() {
  return qGuiApp ? QGuiApplication::clipboard() : nullptr;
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
  return data && data->hasText();
}

bool QtClipboard::GetText(std::string& text) {
  QClipboard* c = SystemClipboard();
  if (!open_ || !c) return false;
  const QMimeData* data = c->mimeData();
  if (!data || !data->hasText()) return false;
  const QByteArray bytes = data->text().toUtf8();
  text.assign(bytes.constData());  // up to the first NUL
  return true;
}

void QtClipboard::Close() {
  open_ = false;
}

}  // namespace nb
