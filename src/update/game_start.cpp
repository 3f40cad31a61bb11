#include "update/game_start.h"

#include <algorithm>
#include <exception>
#include <system_error>

#include "platform/file_system.h"
#include "platform/folder_handle.h"
#include "platform/spawn.h"
#include "storage/options_patch.h"
#include "storage/paths.h"
#include "storage/structure_check.h"

namespace brv::update {
namespace {

// Fetches one option file when it is missing. A failed transfer leaves it
// missing; the start goes on.
void FetchWhenMissing(GameStartContext& context, const std::string& client, const clients::FetchedFile& file) {
  std::string localName = file.localName;
  std::replace(localName.begin(), localName.end(), '/', platform::PathSeparator());
  const std::string local = storage::ClientFolder(client) + localName;
  if (platform::PathExists(local)) return;
  platform::FolderHandle folder;
  try {
    folder = storage::OpenDataFolder(platform::ParentFolderOf(local));
  } catch (const std::system_error&) {
    return;  // a missing folder (or a link on the way): the file stays missing
  }
  context.download.DownloadToFile(context.deployment.mirrorBaseUrl + client + file.serverPath, folder,
                                  platform::NameOfPath(local), &context.window.Progress());
}

// Fetched files carry no execute bit: the runtime's program gets it before it
// is started, without following a link that stands on the way.
void MakeProgramExecutable(const std::string& program) {
  try {
    storage::OpenDataFolder(platform::ParentFolderOf(program)).MakeExecutable(platform::NameOfPath(program));
  } catch (const std::system_error&) {
    // Not there, or a link on the way: the start then fails like a missing program.
  }
}

}  // namespace

std::vector<std::string> GameArguments(const deployment::Deployment& deployment, const clients::GameClient& client,
                                       const GameValues& values) {
  return SplitArguments(BuildCommandLine(deployment, client, values));
}

bool StartGame(GameStartContext& context, const clients::GameClient& client, const GameValues& values) {
  context.window.HideInfoPanel();
  storage::CheckClient(context.messages, client);

  try {
    for (const clients::FetchedFile& file : client.fetchedWhenMissing) FetchWhenMissing(context, client.name, file);
  } catch (const std::exception&) {
    throw ProgramEnd();  // anything that escapes the fetch step ends the launcher silently
  }

  try {
    storage::PatchOptionsFile(client);
  } catch (const std::exception&) {
    return false;
  }

  const std::vector<std::string> arguments = GameArguments(context.deployment, client, values);
  MakeProgramExecutable(arguments.front());
  platform::SpawnDetached(arguments);  // its result is not looked at
  context.window.HideWindow();
  context.window.EnableHandOffTimer();
  return true;
}

}  // namespace brv::update
