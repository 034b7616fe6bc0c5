/*
 * Puts text on the system clipboard and reads it back through a ClipboardBackend. Each failure
 * becomes a TextIdError carrying its own clipboard text. A local guard object closes the clipboard
 * whenever an open succeeded, on every way out, including the exceptions.
 */
#include "game/commands/clipboard.h"

#include <cstring>

#include "foundation/play/text_id_error.h"
#include "resources/text_ids.h"

namespace nb {

namespace {

// Closes the clipboard on every way out.
class OpenClipboard {
 public:
  // Throws before the guard exists if the open fails, so Close only runs after a successful Open.
  explicit OpenClipboard(ClipboardBackend& c) : c_(c) {
    if (!c_.Open()) throw TextIdError(TextId::ClipboardBusy);
  }
  ~OpenClipboard() { c_.Close(); }
  OpenClipboard(const OpenClipboard&) = delete;
  OpenClipboard& operator=(const OpenClipboard&) = delete;

 private:
  ClipboardBackend& c_;
};

}  // namespace

void CopyTextToClipboard(ClipboardBackend& owner, const char* text) {
  // A null or empty text returns before the clipboard is opened.
  if (!text || !*text) return;
  OpenClipboard open(owner);
  // The clipboard is emptied before the new text is set, so a failure here leaves the old
  // contents.
  if (!owner.Empty()) throw TextIdError(TextId::ClipboardNotEmptied);
  if (!owner.SetText(std::string(text, std::strlen(text))))
    throw TextIdError(TextId::ClipboardNoMemory);
}

void CopyStringToClipboard(ClipboardBackend& owner, const std::string& s) {
  CopyTextToClipboard(owner, s.c_str());
}

std::string PasteStringFromClipboard(ClipboardBackend& owner) {
  // The check comes before opening, so a clipboard without text is never opened.
  if (!owner.IsTextAvailable()) throw TextIdError(TextId::ClipboardNoText);
  OpenClipboard open(owner);
  std::string s;
  std::string data;
  // Assigning from c_str() stops at the first NUL in the data.
  if (owner.GetText(data)) s.assign(data.c_str());
  return s;
}

}  // namespace nb
