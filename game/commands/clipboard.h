// The clipboard unit: a text to and from the system clipboard, with its own error texts.
// The errors are TextIdError exceptions with the texts 41001 to 41004.
#pragma once

#include <cstdint>
#include <string>

#include "platform/clipboard_backend.h"

namespace nb {

inline constexpr int32_t kTextClipboardBusy = 41001;  // "Zwischenablage wird von ..."
inline constexpr int32_t kTextClipboardNotEmptied = 41002;
inline constexpr int32_t kTextClipboardNoMemory = 41003;
inline constexpr int32_t kTextClipboardNoText = 41004;  // "Kein Text in der Zwischenablage ..."

// Text none or empty: nothing. Otherwise the clipboard holds exactly Text afterwards. The
// clipboard is closed again in every case.
void CopyTextToClipboard(ClipboardBackend& owner, const char* text);
void CopyStringToClipboard(ClipboardBackend& owner, const std::string& s);
// The clipboard's text up to its first NUL; the empty text when it returns no data.
std::string PasteStringFromClipboard(ClipboardBackend& owner);

}  // namespace nb
