/*
 * Runs each updater on a detached thread and turns its outcome into one of the window's steps. A
 * constructor hands a copy of the context to StartThread, whose thread runs ExecuteRuntimeUpdate
 * or ExecuteClientUpdate; these prepare folders and constants, then leave the work to
 * RunUpdatePass inside Guarded. The context copy holds references, so what it refers to must live
 * until runningUpdaters is back at 0.
 */
#include "update/update_threads.h"

#include <exception>
#include <thread>

#include "codec/cp1251.h"
#include "platform/word_size.h"
#include "storage/paths.h"
#include "update/game_start.h"

namespace brv::update {
namespace {

// Runs one updater; turns every end the core raises into the window's end of
// the program. An unexpected failure shows the no-connection notice, so the
// player is never left on the loading screen.
template <typename Body>
void Guarded(UpdateContext& context, Body&& body) {
  // The two specific types stand before std::exception, so that they are caught here even if they
  // derive from it.
  try {
    body();
  } catch (const codec::PacketError&) {
    context.host.EndProgram(true);
  } catch (const ProgramEnd&) {
    context.host.EndProgram(false);
  } catch (const std::exception&) {
    context.state.downloadFileName.clear();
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

std::string Text(const char* utf8) { return codec::Utf8ToCp1251(utf8); }

}  // namespace

std::string ClientFetchText(ClientKind kind, const std::string& manifestPath) {
  const bool assets = kind == ClientKind::Doduv || kind == ClientKind::Doreda;
  // Tested first, so a ".recipe" file below "\objects\" gets the resources text. The folder needs
  // a "\" on both sides: a path that begins with "objects\" does not match.
  if (assets && manifestPath.find("\\objects\\") != std::string::npos) return Text("Загрузка ресурсов и звуков..");
  if (kind == ClientKind::Doreda && manifestPath.find(".recipe") != std::string::npos)
    return Text("Обновление кэша рецептов AE2..");
  return FileNamePart(manifestPath);
}

void ExecuteRuntimeUpdate(UpdateContext& context) {
  Guarded(context, [&] {
    context.host.LoadingStep();
    UpdaterConstants updater;
    updater.is64Bit = platform::Is64BitWindows();
    updater.manifestName = updater.is64Bit ? "runtime_x64" : "runtime_x86";
    updater.variant = UrlVariant::Runtime;
    updater.checkNotice = &context.deployment.runtimeCheckNotice;
    updater.fetchText = FileNamePart;
    // Only the runtime updater restarts the slot count; a client updater that follows goes on
    // filling the slots after the runtime's.
    context.state.held.ResetCount();
    // The folders must exist before the pass: it gets no handle for a missing folder, and each
    // download into it would fail.
    CreateRuntimeFolders(context.deployment);
    // On false the pass has already run FailureStep, so nothing more is reported here.
    if (RunUpdatePass(context, updater)) context.host.DoneStep();
  });
}

void ExecuteClientUpdate(UpdateContext& context, ClientKind kind) {
  Guarded(context, [&] {
    const std::string client = ClientNameOf(kind);
    context.host.LoadingStep();
    // CreateClientFolder runs only when the folder is missing; if it gives false, ProgramEnd makes
    // Guarded call EndProgram(false).
    if (!storage::ClientFolderExists(client) && !storage::CreateClientFolder(context.messages, client))
      throw ProgramEnd();
    CreateClientFolders(context.deployment, kind, client);
    UpdaterConstants updater;
    updater.manifestName = client;
    // A bare "#" in a URL begins the fragment, which is not sent to the server, so these two
    // clients need it escaped.
    updater.variant = kind == ClientKind::Doduv || kind == ClientKind::Doreda ? UrlVariant::HashEscaping
                                                                           : UrlVariant::Plain;
    updater.checkNotice = &context.deployment.clientCheckNotice;
    updater.fetchText = [kind](const std::string& path) { return ClientFetchText(kind, path); };
    if (RunUpdatePass(context, updater)) context.host.LaunchStep(kind);
  });
}

TUpdateThreadRuntime::TUpdateThreadRuntime(UpdateContext context) {
  StartThread(context, [](UpdateContext& c) { ExecuteRuntimeUpdate(c); });
}
TUpdateThreadRudida::TUpdateThreadRudida(UpdateContext context) {
  StartThread(context, [](UpdateContext& c) { ExecuteClientUpdate(c, ClientKind::Rudida); });
}
TUpdateThreadRudida2019::TUpdateThreadRudida2019(UpdateContext context) {
  StartThread(context, [](UpdateContext& c) { ExecuteClientUpdate(c, ClientKind::Rudida2019); });
}
TUpdateThreadDoduv::TUpdateThreadDoduv(UpdateContext context) {
  StartThread(context, [](UpdateContext& c) { ExecuteClientUpdate(c, ClientKind::Doduv); });
}
TUpdateThreadDoreda::TUpdateThreadDoreda(UpdateContext context) {
  StartThread(context, [](UpdateContext& c) { ExecuteClientUpdate(c, ClientKind::Doreda); });
}

}  // namespace brv::update
