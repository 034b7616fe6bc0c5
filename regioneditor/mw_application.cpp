#include "regioneditor/mw_application.h"

#include <QApplication>

#include "platform/error_box.h"
#include "platform/form_font.h"
#include "platform/message_dialog.h"
#include "platform/translations.h"

namespace mw {

void PrepareMaskwrightApplication(QApplication& app) {
  QApplication::setApplicationName(QStringLiteral("Maskwright"));
  // The editor's error box has always been titled by its kind.
  nb::SetErrorBoxTitle(nb::MessageDialogCaption(nb::MsgDlgType::Error));
  // Dialogs are windows of their own and take the application's font, not their owner's.
  nb::InstallFormFonts();
  // Without Qt's catalogues the file and colour dialogs stay English; the editor works on.
  nb::InstallGermanQtTranslations(app);
}

}  // namespace mw
