#pragma once
// What an updater asks of the window. Every step runs on the window's thread
// while the updater waits for it (a blocking hand-over), so the window changes
// only there; the transfer reports are handed over without waiting.
#include <cstddef>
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

  // Reports of the whole fetch of one update pass, from the updater's thread
  // without waiting for the window (they come once per block of every body).
  // Files are numbered 0 .. files-1 in the order they are fetched. With one
  // connection the transfers come one after another and TransferBegin and
  // TransferProgress above are called for each exactly as for a lone
  // transfer; with more, they are still called for every transfer as its
  // reports come, interleaved, and a window that shows the whole pass looks
  // at these reports instead while a pass is under way. The defaults do
  // nothing.
  //
  // The fetch begins: files to fetch over `connections` kept connections.
  virtual void PassBegin(std::size_t files, int connections) { (void)files, (void)connections; }
  // Transfer `file` has its answer: total is the announced length of this
  // body (0 when unknown); resumed the bytes of the file that an earlier
  // transfer left and this body continues (0 for a whole body), so the file
  // is resumed + total bytes long. downloadFileName: the label text for it
  // (the DownloadFileName of a lone transfer, Windows-1251). A transfer that
  // starts over (a server that answered a resumed request with the whole
  // file) begins again with resumed 0.
  virtual void PassTransferBegin(std::size_t file, std::int64_t total, std::int64_t resumed,
                                 const std::string& downloadFileName) {
    (void)file, (void)total, (void)resumed, (void)downloadFileName;
  }
  // count: the bytes of this body received so far.
  virtual void PassTransferProgress(std::size_t file, std::int64_t count) { (void)file, (void)count; }
  // The transfer of file is over: ok when the file was fetched and put in
  // place, false when it failed (the failure step follows).
  virtual void PassTransferEnd(std::size_t file, bool ok) { (void)file, (void)ok; }
  // Every transfer of the pass is over.
  virtual void PassEnd() {}
};

}  // namespace brv::update
