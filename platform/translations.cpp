#include "platform/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace nb {

bool InstallGermanQtTranslations(QCoreApplication& app) {
  const QLocale german(QLocale::German, QLocale::Germany);
  QLocale::setDefault(german);
  const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  bool baseLoaded = false;
  for (const char* catalogue : {"qtbase", "qtmultimedia"}) {
    auto* translator = new QTranslator(&app);
    if (translator->load(german, QString::fromLatin1(catalogue), QStringLiteral("_"), dir)) {
      QCoreApplication::installTranslator(translator);
      if (QLatin1String(catalogue) == QLatin1String("qtbase")) baseLoaded = true;
    } else {
      delete translator;
    }
  }
  return baseLoaded;
}

}  // namespace nb
