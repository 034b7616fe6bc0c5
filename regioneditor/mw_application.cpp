#include "regioneditor/mw_application.h"

#include <QApplication>

#include "platform/form_font.h"
#include "platform/translations.h"

namespace mw {

void PrepareMaskwrightApplication(QApplication& app) {
  QApplication::setApplicationName(QStringLiteral("Maskwright"));
  // Dialogs are windows of their own and take the application's font, not their owner's.
  nb::InstallFormFonts();
  // Without Qt's catalogues the file and colour dialogs stay English; the editor works on.
  nb::InstallGermanQtTranslations(app);
}

}  // namespace mw
