// The clipboard unit: a text to and from the system clipboard, with its own error texts.
// The errors are TextIdError exceptions with the texts TextId::Clipboard*.
#pragma once

#include <cstdint>
#include <string>

#include "platform/clipboard_backend.h"

namespace nb {

// Text none or empty: nothing. Otherwise the clipboard holds exactly Text afterwards. The
// clipboard is closed again in every case.
void CopyTextToClipboard(ClipboardBackend& owner, const char* text);
void CopyStringToClipboard(ClipboardBackend& owner, const std::string& s);
// The clipboard's text up to its first NUL; the empty text when it returns no data.
std::string PasteStringFromClipboard(ClipboardBackend& owner);

}  // namespace nb
