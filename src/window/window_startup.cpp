// Creation, the first showing, the start-up sequence and the timers.
#include "account/hand_off.h"
#include "account/identity_integrity.h"
#include "account/version_check.h"
#include "clients/game_clients.h"
#include "codec/cp1251.h"
#include "codec/identity.h"
#include "storage/logger.h"
#include "storage/paths.h"
#include "storage/settings.h"
#include "window/panel_home.h"
#include "window/window.h"

namespace brv::window {

void TfrmBrindlevaleLauncher::FormCreate() {
  Guarded([this] { NetworkIntegrityCheck(); });
  // (The toolkit loaded the three cursors with the controls.)
  jbaWait->Hide();
}

void TfrmBrindlevaleLauncher::FormShow() {
  bool ready = false;
  Guarded([this, &ready] {
    storage::LogInfo("Set double buffered");
    // Both toolkits paint the window double-buffered: nothing flickers.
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
  tAnimation->Start();
}

bool TfrmBrindlevaleLauncher::LoadSettings() {
  settingsLoading_ = true;
  const std::optional<storage::SettingsRead> read = storage::ReadSettings(*this);
  if (read) {
    jeUser->SetText(codec::Cp1251ToUtf8(read->login));
    if (read->password) jePassword->SetText(codec::Cp1251ToUtf8(*read->password));
    scbPasswordSave->SetVisible(read->savePassword);
    selectedGroup_ = read->selectedGroup;
    cbServerGroup->Select(selectedGroup_);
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
  const clients::GameClient* client = clients::ClientAtListIndex(selectedGroup_);
  jlArchitectWarning->SetVisible(client != nullptr && client->wants64Bit && !is64Bit);
  system_.RepaintNow();
}

void TfrmBrindlevaleLauncher::ShowLoginPanel() {
  jpLogin->Move(kPanelHome.x, kPanelHome.y);
  jpLogin->Show();
  FocusLoginField();
  for (ImageButton* icon : {jiSiteIcon, jiVKIcon, jiScreenshotsIcon, jiOptionsIcon}) icon->Show();
  // Beneath the panels: seen only while no panel covers the middle.
  jbaWait->Show();
}

void TfrmBrindlevaleLauncher::tAnimationTimer() {
  tAnimation->Stop();
  Guarded([this] {
    identity_ = codec::ReadIdentityTexts(deployment_.diskQueries, *setup_.machine);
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
  tBalance->Start();
}

void TfrmBrindlevaleLauncher::tBalanceTimer() {
  Guarded([this] {
    if (!LauncherIsCurrent() && !outdatedQuestionShown_) EndNow();
  });
}

void TfrmBrindlevaleLauncher::tIconsTimer() {
  tIcons->Stop();
  Guarded([this] { account::IdentityIntegrityCheck(deployment_, identity_, *setup_.machine); });
}

void TfrmBrindlevaleLauncher::ttPCTimer() {
  // A failed write is tried again at every tick. The window is hidden and the
  // player is in the game: the failure is reported the first time only.
  const ErrorReport report = handOffFailed_ ? ErrorReport::Silent : ErrorReport::Shown;
  if (Guarded([this] { account::WriteHandOffFile(deployment_, session_); }, report))
    EndNow();
  else
    handOffFailed_ = true;
}

}  // namespace brv::window
