#pragma once
// Qt's own texts (the file dialog's "Look in", "Open", "Cancel"...) in
// Russian, as every text of the launcher is, whatever the desktop's language.

namespace brv::launcher {

// Loads Qt's Russian translations (Debian's qt6-translations-l10n) into the
// application. False when they are not installed: Qt then speaks English.
bool InstallRussianQtTexts();

}  // namespace brv::launcher
