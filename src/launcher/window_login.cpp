// The login panel, the answers to the bad-login question and the two title
// buttons.
#include <QLineEdit>

#include "account/auth_thread.h"
#include "codec/cp1251.h"
#include "codec/crypt.h"
#include "launcher/picture.h"
#include "launcher/window.h"
#include "storage/settings.h"

namespace brv::launcher {
namespace {

std::string ToCp1251(const QString& text) { return codec::Utf8ToCp1251(text.toStdString()); }

}  // namespace

void TfrmBrindlevaleLauncher::PlayClickSound() {
  // Guarded keeps an exception from decoding or playing out of Qt's event loop: it becomes a
  // message or the program's end.
  Guarded([this] { setup_.playSound(codec::DecodeText(deployment_.clickSound)); });
}

void TfrmBrindlevaleLauncher::OpenLink(const std::string& encipheredLink) {
  Guarded([&] {
    codec::DecodeText(deployment_.shellVerb);  // the desktop's opener knows one verb: open
    setup_.openLink(codec::Cp1251ToUtf8(codec::DecodeText(encipheredLink)));
  });
}

// The result stays false when Guarded catches an exception, so callers see a thrown error and a
// reported failure alike.
bool TfrmBrindlevaleLauncher::SaveSettings() {
  storage::LauncherSettings settings;
  settings.login = ToCp1251(jeUser->text());
  settings.password = ToCp1251(jePassword->text());
  // isHidden reads the mark's own flag, so the setting holds while a parent panel is hidden;
  // isVisible would then report false.
  settings.savePassword = !scbPasswordSave->isHidden();
  settings.group = selectedGroup_;
  settings.memoryChoice = memoryChoice_;
  bool saved = false;
  Guarded([&] { saved = storage::SaveSettings(*this, settings); });
  return saved;
}

void TfrmBrindlevaleLauncher::jiConnectClick() {
  jpLogin->hide();
  PlayClickSound();
  Guarded([this] {
    if (!LauncherIsCurrent()) {
      EndNow();
      // EndNow can return, as when a test records the end; without this return the login would
      // still start.
      return;
    }
    NetworkIntegrityCheck();
    account::TAuthThread::Start(deployment_, identity_, session_, *this, ToCp1251(jeUser->text()),
                                ToCp1251(jePassword->text()), setup_.authTimeouts);
  });
}

void TfrmBrindlevaleLauncher::jiRegisterClick() {
  OpenLink(deployment_.registerLink);
  PlayClickSound();
}

void TfrmBrindlevaleLauncher::lSavePasswordPlaceHolderClick() {
  PlayClickSound();
  // isHidden still holds the state before the click, so this toggles the mark, and the save below
  // stores the new state.
  scbPasswordSave->setVisible(scbPasswordSave->isHidden());
  if (!settingsLoading_ && !SaveSettings()) EndNow();
}

void TfrmBrindlevaleLauncher::jeUserChange() {
  // LoadSettings fills the login field with settingsLoading_ set; saving on that change would
  // store a half-loaded mix.
  if (!settingsLoading_ && !SaveSettings()) EndNow();
}

void TfrmBrindlevaleLauncher::jiBadLoginYesClick() {
  OpenLink(deployment_.badLoginLink);
  jpInfo->hide();
  jpLogin->show();
  PlayClickSound();
}

void TfrmBrindlevaleLauncher::jiBadLoginNoClick() {
  jpInfo->hide();
  jpLogin->show();
  PlayClickSound();
}

void TfrmBrindlevaleLauncher::jiCloseTopClick() {
  PlayClickSound();
  // Nothing is saved or waited for: a running worker ends with the process.
  EndNow();
}

void TfrmBrindlevaleLauncher::jiMinimizeClick() {
  PlayClickSound();
  showMinimized();
}

}  // namespace brv::launcher
