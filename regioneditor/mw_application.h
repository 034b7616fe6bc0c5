// What the editor sets up for the whole application before its first window: its name, the
// form font every window is laid out in, and Qt's own dialogs in German.
#pragma once

class QApplication;

namespace mw {

void PrepareMaskwrightApplication(QApplication& app);

}  // namespace mw
