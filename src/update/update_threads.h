#pragma once
// The updater threads. Constructing one starts an update on a thread of its
// own, which nobody joins or stops; the object itself holds nothing and may go
// away at once. The runtime updater runs first and, when the runtime is
// current, asks the window (DoneStep) to start the chosen client's updater,
// which ends with the game start (LaunchStep).
#include "update/folders.h"
#include "update/run_update.h"

namespace brv::update {

class TUpdateThreadRuntime {
 public:
  explicit TUpdateThreadRuntime(UpdateContext context);
};

class TUpdateThreadRudida {
 public:
  explicit TUpdateThreadRudida(UpdateContext context);
};

class TUpdateThreadRudida2019 {
 public:
  explicit TUpdateThreadRudida2019(UpdateContext context);
};

class TUpdateThreadDoduv {
 public:
  explicit TUpdateThreadDoduv(UpdateContext context);
};

class TUpdateThreadDoreda {
 public:
  explicit TUpdateThreadDoreda(UpdateContext context);
};

// The whole run of one updater on the calling thread (what each thread runs;
// tests call these directly). Every end of the program reaches the host's
// EndProgram.
void ExecuteRuntimeUpdate(UpdateContext& context);
void ExecuteClientUpdate(UpdateContext& context, ClientKind kind);

// The DownloadFileName set before a client's file is fetched.
std::string ClientFetchText(ClientKind kind, const std::string& manifestPath);

}  // namespace brv::update
