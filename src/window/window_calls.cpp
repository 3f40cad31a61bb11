// How the core reaches the window (message boxes, the login thread's calls),
// and what the window does with the launcher's ends and errors.
#include <chrono>
#include <exception>
#include <thread>

#include "account/network_integrity.h"
#include "account/version_check.h"
#include "codec/crypt.h"
#include "window/panel_home.h"
#include "window/window.h"

namespace brv::window {
namespace {

// "\r" and "\r\n" in the launcher's messages are line breaks.
std::string WithLineBreaks(const std::string& text) {
  std::string lines;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      lines += text[i];
      continue;
    }
    lines += '\n';
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return lines;
}

}  // namespace

void TfrmBrindlevaleLauncher::ShowMessage(const std::string& utf8Text) {
  system_.RunAndWait([this, &utf8Text] { system_.ShowMessage(caption_, WithLineBreaks(utf8Text)); });
}

void TfrmBrindlevaleLauncher::ShowBalanceAndMenu(const std::string& utf8Balance) {
  system_.RunAndWait([this, &utf8Balance] {
    rlBalance->SetText(utf8Balance);
    jpMenu->Move(kPanelHome.x, kPanelHome.y);
    jpMenu->Show();
  });
}

void TfrmBrindlevaleLauncher::StartIconsTimer() {
  system_.RunAndWait([this] { tIcons->Start(); });
}

void TfrmBrindlevaleLauncher::EndProgram(bool withPacketErrorMessage) {
  system_.RunAndWait([this, withPacketErrorMessage] {
    if (withPacketErrorMessage) ShowMessage(codec::kPacketErrorMessage);
    EndNow();
  });
  // The program's end returned (a test records it): the worker stops here and
  // touches nothing more.
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

void TfrmBrindlevaleLauncher::EndNow() { setup_.endProgram(); }

bool TfrmBrindlevaleLauncher::Guarded(const std::function<void()>& action, ErrorReport report) {
  try {
    action();
    return true;
  } catch (const ProgramEnd&) {
    EndNow();
  } catch (const codec::PacketError&) {
    ShowMessage(codec::kPacketErrorMessage);
    EndNow();
  } catch (const PlayerMessageError& error) {
    if (report == ErrorReport::Shown) ReportError(error.what());
  } catch (const std::exception&) {
    // The detail (a system's or a library's text, in English) means nothing
    // to the player, and the launcher writes no log.
    if (report == ErrorReport::Shown) ReportError(kUnexpectedErrorMessage);
  }
  return false;
}

void TfrmBrindlevaleLauncher::ReportError(const std::string& utf8Text) {
  // Errors the launcher does not handle are reported and the step is
  // dropped, as a desktop framework's error report does. One report at a
  // time: a timer that keeps failing must not stack message boxes.
  if (reportingError_) return;
  reportingError_ = true;
  ShowMessage(utf8Text);
  reportingError_ = false;
}

bool TfrmBrindlevaleLauncher::LauncherIsCurrent() {
  return account::LauncherIsCurrent(deployment_, publishedDigest_, setup_.programPath);
}

void TfrmBrindlevaleLauncher::NetworkIntegrityCheck() { account::NetworkIntegrityCheck(deployment_, setup_.network); }

}  // namespace brv::window
