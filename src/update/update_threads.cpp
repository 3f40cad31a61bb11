#include "update/update_threads.h"

#include <exception>
#include <thread>

#include "platform/word_size.h"
#include "storage/paths.h"
#include "update/folders.h"

namespace brv::update {
namespace {

// Runs one updater; turns every end the core raises into the window's end of
// the program. An unexpected failure shows the no-connection notice, so the
// player is never left on the loading screen.
template <typename Body>
void Guarded(UpdateContext& context, Body&& body) {
  try {
    body();
  } catch (const codec::PacketError&) {
    context.host.EndProgram(true);
  } catch (const ProgramEnd&) {
    context.host.EndProgram(false);
  } catch (const std::exception&) {
    context.state.downloadFileName.Clear();
    context.host.FailureStep();
  }
}

template <typename Fn>
void StartThread(UpdateContext context, Fn fn) {
  // Counted before the thread exists; counted inside it, the owner could read 0 while an updater
  // is about to start.
  ++context.state.runningUpdaters;
  std::thread([context, fn]() mutable {
    fn(context);
    // The last touch of the shared state: after it the thread refers to nothing.
    --context.state.runningUpdaters;
  }).detach();
}

}  // namespace

void ExecuteRuntimeUpdate(UpdateContext& context) {
  Guarded(context, [&] {
    context.host.LoadingStep();
    const UpdaterConstants updater = RuntimeUpdater(context.deployment, platform::Is64BitWindows());
    context.state.held.ResetCount();
    CreateRuntimeFolders(context.deployment);
    if (RunUpdatePass(context, updater)) context.host.DoneStep();
  });
}

void ExecuteClientUpdate(UpdateContext& context, const clients::GameClient& client) {
  Guarded(context, [&] {
    context.host.LoadingStep();
    if (!storage::ClientFolderExists(client.name) && !storage::CreateClientFolder(context.messages, client.name))
      throw ProgramEnd();
    CreateClientFolders(context.deployment, client);
    if (RunUpdatePass(context, ClientUpdater(context.deployment, client))) context.host.LaunchStep(client);
  });
}

void StartRuntimeUpdateThread(UpdateContext context) {
  StartThread(context, [](UpdateContext& c) { ExecuteRuntimeUpdate(c); });
}

void StartClientUpdateThread(UpdateContext context, const clients::GameClient& client) {
  StartThread(context, [&client](UpdateContext& c) { ExecuteClientUpdate(c, client); });
}

}  // namespace brv::update
