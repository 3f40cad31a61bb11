#pragma once
// What an updater asks of the window. Every step runs on the window's thread
// while the updater waits for it (a blocking hand-over), so the window changes
// only there; the transfer reports are handed over without waiting.
#include <cstdint>
#include <string>

#include "clients/game_client.h"
#include "common/host.h"

namespace brv::update {

// An updater's ends of the program reach the window through EndProgram
// ("Ошибка формирования пакета!" first for a damaged manifest envelope).
class UpdateHost : public WorkerEnd {
 public:
  // ShowScreen(ScreenLoading).
  virtual void LoadingStep() = 0;
  // The check notice (DownloadFileName, already set to it) on the label through
  // the progress handler as for a read of zero bytes; the progress bar to
  // maximum 100, position 100. notice is Windows-1251.
  virtual void CheckPhaseStep(const std::string& notice) = 0;
  // (DownloadFileName has been emptied.) Disconnects the download client, hides
  // the information panel and shows ScreenNoConnection.
  virtual void FailureStep() = 0;
  // A client is current: runs the game start for it (the window's StartGame).
  virtual void LaunchStep(const clients::GameClient& client) = 0;
  // The runtime is current: the window starts the chosen client's updater.
  virtual void DoneStep() = 0;

  // Transfer reports of the download client, with the DownloadFileName that the
  // updater set for this transfer (Windows-1251).
  virtual void TransferBegin(std::int64_t total) = 0;
  virtual void TransferProgress(std::int64_t count, const std::string& downloadFileName) = 0;
};

}  // namespace brv::update
