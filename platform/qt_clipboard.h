// The system clipboard through Qt: plain text in and out. Qt keeps the clipboard open for no
// one, so opening and closing always succeed.
#pragma once

#include "platform/clipboard_backend.h"

namespace nb {

class QtClipboard : public ClipboardBackend {
 public:
  bool Open() override;
  bool Empty() override;
  bool SetText(const std::string& text) override;
  bool IsTextAvailable() override;
  bool GetText(std::string& text) override;
  void Close() override;

 private:
  bool open_ = false;
};

}  // namespace nb
