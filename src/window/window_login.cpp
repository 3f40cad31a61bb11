// The login panel, the answers to the bad-login question and the two title
// buttons.
#include "account/auth_thread.h"
#include "codec/cp1251.h"
#include "codec/crypt.h"
#include "storage/settings.h"
#include "window/window.h"

namespace brv::window {

// The name of the sound is stored enciphered and deciphered again at each click. The handlers
// differ in whether they call this before or after their own work, but where EndNow is
// unconditional it comes after the sound.
void TfrmBrindlevaleLauncher::PlayClickSound() {
  Guarded([this] { setup_.playSound(codec::DecodeText(deployment_.clickSound)); });
}

void TfrmBrindlevaleLauncher::OpenLink(const std::string& encipheredLink) {
  Guarded([&] {
    // Deciphering yields CP1251 text while setup_.openLink takes UTF-8, so the verb and the link
    // are both converted. A folder that is already UTF-8, as in jiScreenshotsIconClick, goes to
    // setup_.openLink directly.
    const std::string verb = codec::Cp1251ToUtf8(codec::DecodeText(deployment_.shellVerb));
    setup_.openLink(codec::Cp1251ToUtf8(codec::DecodeText(encipheredLink)), verb);
  });
}

bool TfrmBrindlevaleLauncher::SaveSettings() {
  storage::LauncherSettings settings;
  settings.login = codec::Utf8ToCp1251(jeUser->Text());
  settings.password = codec::Utf8ToCp1251(jePassword->Text());
  // The visibility of the check mark is itself the stored choice; no separate flag is kept.
  settings.savePassword = scbPasswordSave->Visible();
  settings.group = selectedGroup_;
  settings.memoryChoice = memoryChoice_;
  // Starts as false so that a save which never reaches the assignment counts as failed.
  bool saved = false;
  Guarded([&] { saved = storage::SaveSettings(*this, settings); });
  return saved;
}

void TfrmBrindlevaleLauncher::jiConnectClick() {
  jpLogin->Hide();
  PlayClickSound();
  Guarded([this] {
    if (!LauncherIsCurrent()) {
      EndNow();
      // Needed because EndNow can return when the setup's endProgram only records the end; the
      // login must not start then.
      return;
    }
    NetworkIntegrityCheck();
    account::TAuthThread::Start(deployment_, identity_, session_, *this, codec::Utf8ToCp1251(jeUser->Text()),
                                codec::Utf8ToCp1251(jePassword->Text()), setup_.authTimeouts);
  });
}

void TfrmBrindlevaleLauncher::jiRegisterClick() {
  OpenLink(deployment_.registerLink);
  PlayClickSound();
}

void TfrmBrindlevaleLauncher::lSavePasswordPlaceHolderClick() {
  PlayClickSound();
  // Flipped before saving, because SaveSettings reads the new state from the control.
  scbPasswordSave->SetVisible(!scbPasswordSave->Visible());
  if (!settingsLoading_ && !SaveSettings()) EndNow();
}

void TfrmBrindlevaleLauncher::jeUserChange() {
  // LoadSettings sets settingsLoading_ while it fills the controls. Without this test a change
  // raised then would save a half-filled form, with the login set but the password not yet.
  if (!settingsLoading_ && !SaveSettings()) EndNow();
}

// As a login form does: the account name first, the password when the name
// is there already (read from the settings, or typed before a bad login).
void TfrmBrindlevaleLauncher::FocusLoginField() { (jeUser->Text().empty() ? jeUser : jePassword)->Focus(); }

void TfrmBrindlevaleLauncher::jiBadLoginYesClick() {
  OpenLink(deployment_.badLoginLink);
  jpInfo->Hide();
  jpLogin->Show();
  FocusLoginField();
  PlayClickSound();
}

void TfrmBrindlevaleLauncher::jiBadLoginNoClick() {
  jpInfo->Hide();
  jpLogin->Show();
  FocusLoginField();
  PlayClickSound();
}

void TfrmBrindlevaleLauncher::jiCloseTopClick() {
  PlayClickSound();
  // Nothing is saved or waited for: a running worker ends with the process.
  EndNow();
}

void TfrmBrindlevaleLauncher::jiMinimizeClick() {
  PlayClickSound();
  system_.Minimise();
}

}  // namespace brv::window
