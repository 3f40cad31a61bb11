#pragma once
// The game start: the last step of every client update, run on the window's
// thread while the updater waits.
#include <string>

#include "clients/game_client.h"
#include "common/host.h"
#include "deployment/deployment.h"
#include "update/command_line.h"
#include "update/download.h"

namespace brv::update {

// What the game start does to the window.
class GameStartWindow {
 public:
  virtual ~GameStartWindow() = default;
  virtual void HideInfoPanel() = 0;   // jpInfo
  virtual void HideWindow() = 0;      // hidden, not closed
  virtual void EnableHandOffTimer() = 0;  // ttPC
  // The progress handlers, for the option files fetched on the window's thread.
  virtual TransferObserver& Progress() = 0;
};

struct GameStartContext {
  const deployment::Deployment& deployment;
  Host& messages;
  DownloadClient& download;
  GameStartWindow& window;
};

// Hides the information panel, runs the structure check (its failure throws
// ProgramEnd after the message), fetches the client's missing option files
// from the mirror, patches "options.txt", builds the command line with
// values, starts the game, hides the window and enables the hand-off timer.
// When the options file cannot be patched (above all when it is missing after
// a failed fetch) the start stops there without a word and the result is
// false.
bool StartGame(GameStartContext& context, const clients::GameClient& client, const GameValues& values);

// The arguments the game would be started with (for tests and the operators'
// tool): BuildCommandLine split into arguments.
std::vector<std::string> GameArguments(const deployment::Deployment& deployment, const clients::GameClient& client,
                                       const GameValues& values);

}  // namespace brv::update
