/*
 * Builds the skin's fonts by family name and registers the matching files with Qt. Registration
 * needs a QApplication and belongs before the first text is drawn.
 */
#include "launcher/skin_style.h"

#include <QDir>
#include <QFontDatabase>

namespace brv::launcher {

QFont SkinFont(int pixelSize, bool bold) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  font.setKerning(true);
  return font;
}

bool RegisterSkinFonts() {
  static const char* const kFolders[] = {"/usr/share/fonts/truetype/liberation2",
                                         "/usr/share/fonts/truetype/liberation"};
  bool found = false;
  for (const char* folder : kFolders) {
    const QDir dir(QString::fromLatin1(folder));
    for (const QString& file : dir.entryList({QStringLiteral("LiberationSans-*.ttf")}, QDir::Files)) {
      if (QFontDatabase::addApplicationFont(dir.filePath(file)) >= 0) found = true;
    }
    // The first folder that yields a loadable file wins, so the same faces are not registered
    // twice.
    if (found) break;
  }
  return found;
}

}  // namespace brv::launcher
