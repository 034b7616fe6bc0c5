// The system clipboard's plain-text operations as the game's clipboard unit uses them: open it
// for a window, empty it, hand it a text, see whether it holds text, take the text, close it.
#pragma once

#include <string>

namespace nb {

class ClipboardBackend {
 public:
  virtual ~ClipboardBackend() = default;
  // False when the clipboard is held by another program.
  virtual bool Open() = 0;
  virtual bool Empty() = 0;
  // Hands Text (8-bit, without its terminating NUL) to the clipboard; False when no memory
  // could be had for it.
  virtual bool SetText(const std::string& text) = 0;
  // Whether the clipboard offers text; asked without opening it.
  virtual bool IsTextAvailable() = 0;
  // The text the clipboard holds; False when it returns no data.
  virtual bool GetText(std::string& text) = 0;
  virtual void Close() = 0;
};

}  // namespace nb
