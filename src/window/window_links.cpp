// The links of the bottom icons, the screenshots folder, the answers to the
// outdated-launcher question and the skin and cloak uploads.
#include "platform/file_system.h"
#include "storage/paths.h"
#include "window/window.h"

namespace brv::window {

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
    // Through the platform layer, which reaches a folder of any name (on
    // Windows by the wide file functions).
    const std::string folder = storage::ScreenshotsFolder();
    if (!platform::IsFolder(folder) && !platform::MakeFolder(folder)) {
      ShowMessage("Невозможно создать папку: \r" + folder);
      return;
    }
    setup_.openLink(folder, "open");  // the file manager shows it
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

void TfrmBrindlevaleLauncher::jiSkinUploadClick() { UploadChosenImage(*odSkins, account::ImageKind::Skin); }

void TfrmBrindlevaleLauncher::jiUploadCloakClick() { UploadChosenImage(*odCloaks, account::ImageKind::Cloak); }

void TfrmBrindlevaleLauncher::UploadChosenImage(FileDialog& dialog, account::ImageKind kind) {
  // No click sound. The upload runs here on the window's thread; the window
  // waits for it (the picture is read without waiting on what it names).
  const std::optional<std::string> chosen = dialog.Execute(UploadStartFolder());
  if (!chosen || chosen->empty()) return;
  Guarded([&] { account::UploadImage(deployment_, *this, *this, session_, *chosen, kind); });
}

}  // namespace brv::window
