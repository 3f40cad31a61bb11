// The first showing, the start-up sequence and the timers.
#include <QLineEdit>
#include <QTimer>

#include "account/hand_off.h"
#include "account/identity_integrity.h"
#include "account/version_check.h"
#include "codec/cp1251.h"
#include "codec/identity.h"
#include "launcher/frame_animation.h"
#include "launcher/image_button.h"
#include "launcher/owner_drawn_list.h"
#include "launcher/picture.h"
#include "launcher/plain_panel.h"
#include "launcher/shadow_label.h"
#include "launcher/window.h"
#include "storage/logger.h"
#include "storage/paths.h"
#include "storage/settings.h"

namespace brv::launcher {
namespace {

QString FromCp1251(const std::string& text) { return QString::fromStdString(codec::Cp1251ToUtf8(text)); }

}  // namespace

void TfrmBrindlevaleLauncher::FormShow() {
  bool ready = false;
  Guarded([this, &ready] {
    storage::LogInfo("Set double buffered");
    // Qt paints every widget double-buffered already: nothing flickers.
    if (!storage::ClientRootExists() && !storage::CreateClientRoot(*this)) return;
    if (!storage::SettingsFileExists() && !storage::CreateDefaultSettings(*this)) return;
    ready = LoadSettings();
  });
  if (!ready) {
    // The message has been shown; the window is never used half-initialised.
    EndNow();
    return;
  }
  // The start-up sequence runs once the first showing is complete.
  tAnimation->start();
}

bool TfrmBrindlevaleLauncher::LoadSettings() {
  settingsLoading_ = true;
  const std::optional<storage::SettingsRead> read = storage::ReadSettings(*this);
  if (read) {
    jeUser->setText(FromCp1251(read->login));
    if (read->password) jePassword->setText(FromCp1251(*read->password));
    scbPasswordSave->setVisible(read->savePassword);
    selectedGroup_ = read->selectedGroup;
    cbServerGroup->setCurrentIndex(selectedGroup_);
    ShowClientEntry(selectedGroup_);
    UpdateArchitectWarning(read->is64Bit);
    memoryChoice_ = read->memoryChoice;
    initialMemoryMb_ = read->initialMemoryMb;
    maximumMemoryMb_ = read->maximumMemoryMb;
  }
  settingsLoading_ = false;
  return read.has_value();
}

void TfrmBrindlevaleLauncher::UpdateArchitectWarning(bool is64Bit) {
  jlArchitectWarning->setVisible((selectedGroup_ == 1 || selectedGroup_ == 2) && !is64Bit);
  repaint();
}

void TfrmBrindlevaleLauncher::ShowLoginPanel() {
  jpLogin->move(247, 84);
  jpLogin->show();
  for (ImageButton* icon : {jiSiteIcon, jiVKIcon, jiScreenshotsIcon, jiOptionsIcon}) icon->show();
  // Beneath the panels: seen only while no panel covers the middle.
  jbaWait->show();
}

void TfrmBrindlevaleLauncher::tAnimationTimer() {
  tAnimation->stop();
  Guarded([this] {
    identity_ = codec::ReadIdentityTexts(deployment_, setup_.machine);
    if (!codec::HasUsablePrimaryDisk(identity_)) {
      ShowScreen(ScreenInitError);
      return;
    }
    codec::CompleteIdentity(identity_);
    NetworkIntegrityCheck();
    const bool answered = account::RequestLauncherDigest(deployment_, *this, publishedDigest_);
    if (!answered) return;  // ScreenNoConnection stays.
    if (LauncherIsCurrent())
      ShowLoginPanel();
    else
      ShowScreen(ScreenOutdated);
  });
  // In every outcome: the watchdog ends a launcher that may not go on.
  tBalance->start();
}

void TfrmBrindlevaleLauncher::tBalanceTimer() {
  Guarded([this] {
    if (!LauncherIsCurrent() && !outdatedQuestionShown_) EndNow();
  });
}

void TfrmBrindlevaleLauncher::tIconsTimer() {
  tIcons->stop();
  Guarded([this] { account::IdentityIntegrityCheck(deployment_, identity_, setup_.machine); });
}

void TfrmBrindlevaleLauncher::ttPCTimer() {
  // A failed write is reported and tried again at the next tick.
  if (Guarded([this] { account::WriteHandOffFile(deployment_, session_); })) EndNow();
}

}  // namespace brv::launcher
