/*
 * Loads and installs Qt's Russian texts; the application object must exist first, as it owns the
 * translator. A failed load can be tried again.
 */
#include "launcher/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace brv::launcher {

bool InstallRussianQtTexts() {
  // Lives as long as the application.
  static QTranslator* const translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return false;
  return QCoreApplication::installTranslator(translator);
}

}  // namespace brv::launcher
