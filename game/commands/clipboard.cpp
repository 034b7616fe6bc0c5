#include "game/commands/clipboard.h"

#include <cstring>

#include "game/play/text_id_error.h"

namespace nb {

namespace {

// Closes the clipboard on every way out.
class OpenClipboard {
 public:
  explicit OpenClipboard(ClipboardBackend& c) : c_(c) {
    if (!c_.Open()) throw TextIdError(kTextClipboardBusy);
  }
  ~OpenClipboard() { c_.Close(); }
  OpenClipboard(const OpenClipboard&) = delete;
  OpenClipboard& operator=(const OpenClipboard&) = delete;

 private:
  ClipboardBackend& c_;
};

}  // namespace

void CopyTextToClipboard(ClipboardBackend& owner, const char* text) {
  if (!text || !*text) return;
  OpenClipboard open(owner);
  if (!owner.Empty()) throw TextIdError(kTextClipboardNotEmptied);
  if (!owner.SetText(std::string(text, std::strlen(text))))
    throw TextIdError(kTextClipboardNoMemory);
}

void CopyStringToClipboard(ClipboardBackend& owner, const std::string& s) {
  CopyTextToClipboard(owner, s.c_str());
}

std::string PasteStringFromClipboard(ClipboardBackend& owner) {
  if (!owner.IsTextAvailable()) throw TextIdError(kTextClipboardNoText);
  OpenClipboard open(owner);
  std::string s;
  std::string data;
  if (owner.GetText(data)) s.assign(data.c_str());
  return s;
}

}  // namespace nb
