// The start button, the updaters' steps on the window, the game start's hold
// on the window and the download progress display.
#include <QTimer>
#include <initializer_list>
#include <string_view>

#include "codec/cp1251.h"
#include "launcher/frame_animation.h"
#include "launcher/owner_drawn_list.h"
#include "launcher/progress_bar.h"
#include "launcher/shadow_label.h"
#include "launcher/window.h"
#include "update/update_threads.h"

namespace brv::launcher {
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
    update::TUpdateThreadRuntime{UpdaterContext()};
  });
}

void TfrmBrindlevaleLauncher::StartClientUpdater() {
  switch (cbServerGroup->currentIndex()) {
    case 0: update::TUpdateThreadRudida{UpdaterContext()}; break;
    case 1: update::TUpdateThreadDoduv{UpdaterContext()}; break;
    case 2: update::TUpdateThreadDoreda{UpdaterContext()}; break;
    default: break;  // nothing selected: no client is updated
  }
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
    jpInfo->hide();
    ShowScreen(ScreenNoConnection);
  });
}

void TfrmBrindlevaleLauncher::LaunchStep(update::ClientKind client) {
  ForWorker([this, client] {
    // The values of this moment: the memory choice and the selected entry as
    // they are now, the session in its packet forms.
    update::GameValues values;
    values.accountNamePacket = session_.accountName;
    values.sessionIdPacket = session_.sessionId;
    values.initialMemoryMb = initialMemoryMb_;
    values.maximumMemoryMb = maximumMemoryMb_;
    values.selectedIndex = cbServerGroup->currentIndex();
    update::GameStartContext context{deployment_, *this, downloadClient_, *this};
    update::StartGame(context, client, values);
  });
}

void TfrmBrindlevaleLauncher::DoneStep() {
  ForWorker([this] { StartClientUpdater(); });
}

void TfrmBrindlevaleLauncher::TransferBegin(std::int64_t total) {
  ForWorker([this, total] { IdHTTPDownloadFileWorkBegin(total); });
}

void TfrmBrindlevaleLauncher::TransferProgress(std::int64_t count, const std::string& downloadFileName) {
  ForWorker([this, count, &downloadFileName] { IdHTTPDownloadFileWork(count, downloadFileName); });
}

void TfrmBrindlevaleLauncher::HideInfoPanel() { jpInfo->hide(); }

void TfrmBrindlevaleLauncher::HideWindow() {
  // Hidden, not closed: closing ends the launcher, and the hand-off is still due.
  hide();
}

void TfrmBrindlevaleLauncher::EnableHandOffTimer() { ttPC->start(); }

void TfrmBrindlevaleLauncher::IdHTTPDownloadFileWorkBegin(std::int64_t total) {
  jgpbLoad->SetPosition(0);
  jgpbLoad->SetMaximum(total);
}

void TfrmBrindlevaleLauncher::IdHTTPDownloadFileWork(std::int64_t count, const std::string& downloadFileName) {
  jgpbLoad->SetPosition(count);
  // Configuration files and sounds come in large numbers: one busy text each.
  if (ContainsAny(downloadFileName, {".cfg", ".txt", ".prop", ".lang", ".conf", ".xml"})) {
    jbaWaitDownload->show();
    jlDownloadFileName->SetText(QStringLiteral("Обновление параметров.."));
  } else if (ContainsAny(downloadFileName, {".ogg"})) {
    jbaWaitDownload->show();
    jlDownloadFileName->SetText(QStringLiteral("Загрузка ресурсов и звуков.."));
  } else {
    jbaWaitDownload->hide();
    jlDownloadFileName->SetText(QString::fromStdString(codec::Cp1251ToUtf8(downloadFileName)));
  }
  // A fast link reports every 70 microseconds or so (16 KiB blocks) and a
  // repaint of the whole window takes about half a millisecond on X11: the
  // window is repainted and the pending events are processed once per frame.
  // Changes in between are painted with the next frame, or by the event loop,
  // which runs between two reports.
  if (lastProgressRepaint_.isValid() && lastProgressRepaint_.elapsed() < kProgressFrameMs) return;
  lastProgressRepaint_.start();
  ++progressRepaints_;
  RepaintNow();
}

}  // namespace brv::launcher
