// The links of the bottom icons, the screenshots folder, the answers to the
// outdated-launcher question and the skin and cloak uploads.
#include <sys/stat.h>

#include <QFile>

#include "launcher/file_dialog.h"
#include "launcher/window.h"
#include "storage/paths.h"

namespace brv::launcher {
namespace {

bool IsFolder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

void TfrmBrindlevaleLauncher::jiSiteIconClick() {
  OpenLink(deployment_.siteLink);
  PlayClickSound();
}

void TfrmBrindlevaleLauncher::jiVKIconClick() {
  OpenLink(deployment_.vkLink);
  PlayClickSound();
}

void TfrmBrindlevaleLauncher::jiScreenshotsIconClick() {
  Guarded([this] {
    const std::string folder = storage::ScreenshotsFolder();
    if (!IsFolder(folder) && mkdir(folder.c_str(), 0777) != 0) {
      ShowMessage("Невозможно создать папку: \r" + folder);
      return;
    }
    setup_.openLink(folder);  // the file manager shows it
  });
  PlayClickSound();
}

void TfrmBrindlevaleLauncher::jiDownloadYesClick() {
  OpenLink(deployment_.downloadLink);
  PlayClickSound();
  EndNow();
}

void TfrmBrindlevaleLauncher::jiDownloadNoClick() {
  PlayClickSound();
  EndNow();
}

void TfrmBrindlevaleLauncher::jiSkinUploadClick() { UploadChosenImage(odSkins, account::ImageKind::Skin); }

void TfrmBrindlevaleLauncher::jiUploadCloakClick() { UploadChosenImage(odCloaks, account::ImageKind::Cloak); }

void TfrmBrindlevaleLauncher::UploadChosenImage(const FileDialog* dialog, account::ImageKind kind) {
  // No click sound. The upload runs here on the window's thread; the window
  // waits for it.
  const QString chosen = dialog->Execute(this);
  if (chosen.isEmpty()) return;
  const std::string path = QFile::encodeName(chosen).toStdString();
  Guarded([&] { account::UploadImage(deployment_, *this, *this, session_, path, kind); });
}

}  // namespace brv::launcher
