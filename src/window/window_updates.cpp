// The start button, the updaters' steps on the window, the game start's hold
// on the window and the download progress display.
#include <initializer_list>
#include <string_view>

#include "clients/game_clients.h"
#include "codec/cp1251.h"
#include "update/update_threads.h"
#include "window/window.h"

namespace brv::window {
namespace {

bool ContainsAny(std::string_view text, std::initializer_list<std::string_view> parts) {
  for (std::string_view part : parts)
    if (text.find(part) != std::string_view::npos) return true;
  return false;
}

}  // namespace

update::UpdateContext TfrmBrindlevaleLauncher::UpdaterContext() {
  return {deployment_, *this, *this, downloadClient_, updateState_};
}

void TfrmBrindlevaleLauncher::jiStartJVMClick() {
  // No click sound: the loading screen is the answer.
  ShowScreen(ScreenLoading);
  Guarded([this] {
    if (!LauncherIsCurrent()) {
      EndNow();
      return;
    }
    NetworkIntegrityCheck();
    update::StartRuntimeUpdateThread(UpdaterContext());
  });
}

void TfrmBrindlevaleLauncher::StartClientUpdater() {
  // Nothing selected: no client is updated.
  if (const clients::GameClient* client = clients::ClientAtListIndex(cbServerGroup->SelectedIndex()))
    update::StartClientUpdateThread(UpdaterContext(), *client);
}

void TfrmBrindlevaleLauncher::LoadingStep() {
  ForWorker([this] { ShowScreen(ScreenLoading); });
}

void TfrmBrindlevaleLauncher::CheckPhaseStep(const std::string& notice) {
  ForWorker([this, &notice] {
    IdHTTPDownloadFileWork(0, notice);
    jgpbLoad->SetMaximum(100);
    jgpbLoad->SetPosition(100);
  });
}

void TfrmBrindlevaleLauncher::FailureStep() {
  ForWorker([this] {
    downloadClient_.Disconnect();
    jpInfo->Hide();
    ShowScreen(ScreenNoConnection);
  });
}

void TfrmBrindlevaleLauncher::LaunchStep(const clients::GameClient& client) {
  ForWorker([this, &client] {
    // The values of this moment: the memory choice and the selected entry as
    // they are now, the session in its packet forms.
    update::GameValues values;
    values.accountNamePacket = session_.accountName;
    values.sessionIdPacket = session_.sessionId;
    values.initialMemoryMb = initialMemoryMb_;
    values.maximumMemoryMb = maximumMemoryMb_;
    values.selectedIndex = cbServerGroup->SelectedIndex();
    update::GameStartContext context{deployment_, *this, downloadClient_, *this};
    update::StartGame(context, client, values);
  });
}

void TfrmBrindlevaleLauncher::DoneStep() {
  ForWorker([this] { StartClientUpdater(); });
}

void TfrmBrindlevaleLauncher::TransferBegin(std::int64_t total) {
  if (system_.OnWindowThread())
    IdHTTPDownloadFileWorkBegin(total);
  else
    relay_.Begin(total);
}

void TfrmBrindlevaleLauncher::TransferProgress(std::int64_t count, const std::string& downloadFileName) {
  if (system_.OnWindowThread())
    IdHTTPDownloadFileWork(count, downloadFileName);
  else
    relay_.Progress(count, downloadFileName);
}

void TfrmBrindlevaleLauncher::PassBegin(std::size_t files, int connections) {
  relay_.PassBegin(files, connections, setup_.clock());
}

void TfrmBrindlevaleLauncher::PassTransferBegin(std::size_t file, std::int64_t total, std::int64_t resumed,
                                                const std::string& downloadFileName) {
  relay_.PassTransferBegin(file, total, resumed, downloadFileName);
}

void TfrmBrindlevaleLauncher::PassTransferProgress(std::size_t file, std::int64_t count) {
  relay_.PassTransferProgress(file, count);
}

void TfrmBrindlevaleLauncher::PassTransferEnd(std::size_t file, bool ok) { relay_.PassTransferEnd(file, ok); }

void TfrmBrindlevaleLauncher::PassEnd() { relay_.PassEnd(); }

void TfrmBrindlevaleLauncher::ForWorker(const std::function<void()>& action) {
  std::exception_ptr error;
  system_.RunAndWait([&] {
    try {
      // What the updater reported before this step is shown before it.
      ShowRelayedProgress();
      action();
    } catch (...) {
      error = std::current_exception();
    }
  });
  if (error) std::rethrow_exception(error);
}

void TfrmBrindlevaleLauncher::HideInfoPanel() { jpInfo->Hide(); }

void TfrmBrindlevaleLauncher::HideWindow() {
  // Hidden, not closed: closing ends the launcher, and the hand-off is still due.
  system_.Hide();
}

void TfrmBrindlevaleLauncher::EnableHandOffTimer() { ttPC->Start(); }

void TfrmBrindlevaleLauncher::IdHTTPDownloadFileWorkBegin(std::int64_t total) {
  jgpbLoad->SetPosition(0);
  jgpbLoad->SetMaximum(total);
}

void TfrmBrindlevaleLauncher::IdHTTPDownloadFileWork(std::int64_t count, const std::string& downloadFileName) {
  ShowWork(count, downloadFileName);
  RepaintAtMostOncePerFrame();
}

void TfrmBrindlevaleLauncher::ShowWork(std::int64_t count, const std::string& downloadFileName) {
  jgpbLoad->SetPosition(count);
  ShowFileName(downloadFileName);
}

void TfrmBrindlevaleLauncher::ShowFileName(const std::string& downloadFileName) {
  // Configuration files and sounds come in large numbers: one busy text each.
  if (ContainsAny(downloadFileName, {".cfg", ".txt", ".prop", ".lang", ".conf", ".xml"})) {
    jbaWaitDownload->Show();
    jlDownloadFileName->SetText("Обновление параметров..");
  } else if (ContainsAny(downloadFileName, {".ogg"})) {
    jbaWaitDownload->Show();
    jlDownloadFileName->SetText("Загрузка ресурсов и звуков..");
  } else {
    jbaWaitDownload->Hide();
    jlDownloadFileName->SetText(codec::Cp1251ToUtf8(downloadFileName));
  }
}

void TfrmBrindlevaleLauncher::ShowRelayedProgress() {
  const std::vector<ProgressRelay::Report> reports = relay_.Take();
  const ProgressRelay::PassView pass = relay_.TakePass(setup_.clock());
  // In order: every transfer begins with an empty bar and every name the
  // updater gave reaches the label; the window shows the last state.
  for (const ProgressRelay::Report& report : reports) {
    if (report.begins) IdHTTPDownloadFileWorkBegin(report.total);
    if (report.progresses) ShowWork(report.count, report.downloadFileName);
  }
  const bool passChanged = ShowPass(pass);
  if (!reports.empty() || passChanged) RepaintAtMostOncePerFrame();
}

bool TfrmBrindlevaleLauncher::ShowPass(const ProgressRelay::PassView& pass) {
  if (pass.pass == 0) return false;
  bool changed = false;
  if (pass.pass != shownPass_) {
    // A new pass: its line joins the loading screen (not another screen the
    // updater has moved on to).
    shownPass_ = pass.pass;
    shownTransfersBegun_ = 0;
    if (jgpbLoad->Visible()) jlDownloadProgress->Show();
    changed = true;
  }
  const bool reported = pass.reports != shownPassReports_;
  shownPassReports_ = pass.reports;
  // Over several connections the bar measures the pass, from empty at its
  // beginning to full at its end.
  if (pass.whole && reported) {
    jgpbLoad->SetMaximum(PassProgress::kBarMaximum);
    jgpbLoad->SetPosition(pass.bar);
    if (pass.transfersBegun != shownTransfersBegun_) {
      shownTransfersBegun_ = pass.transfersBegun;
      ShowFileName(pass.latestName);
    }
    changed = true;
  }
  // The speed and the time left move with the clock while the pass runs.
  if ((pass.active || reported) && jlDownloadProgress->Text() != pass.line) {
    jlDownloadProgress->SetText(pass.line);
    changed = true;
  }
  return changed;
}

// A fast link reports every 70 microseconds or so (16 KiB blocks) and a
// repaint of the whole window takes about half a millisecond: the window is
// repainted and its pending events handled once per frame. Changes in
// between are painted with the next frame, or by the event loop.
void TfrmBrindlevaleLauncher::RepaintAtMostOncePerFrame() {
  const auto now = std::chrono::steady_clock::now();
  if (lastProgressRepaint_ && now - *lastProgressRepaint_ < std::chrono::milliseconds(kProgressFrameMs)) return;
  lastProgressRepaint_ = now;
  ++progressRepaints_;
  system_.RepaintNow();
  system_.ProcessPendingEvents();
}

}  // namespace brv::window
