#pragma once
// The updater threads. Starting one runs an update on a thread of its own,
// which nobody joins or stops. The runtime updater (TUpdateThreadRuntime)
// runs first and, when the runtime is current, asks the window (DoneStep) to
// start the chosen client's updater (TUpdateThreadRudida, TUpdateThreadDoduv,
// TUpdateThreadDoreda, TUpdateThreadRudida2019: one for each row of the
// table of clients), which ends with the game start (LaunchStep).
#include "clients/game_client.h"
#include "update/run_update.h"

namespace brv::update {

// TUpdateThreadRuntime: ExecuteRuntimeUpdate on a thread of its own.
void StartRuntimeUpdateThread(UpdateContext context);

// The updater of client: ExecuteClientUpdate on a thread of its own. The row
// must live as long as the program (the table's rows do).
void StartClientUpdateThread(UpdateContext context, const clients::GameClient& client);

// The whole run of one updater on the calling thread (what each thread runs;
// tests call these directly). Every end of the program reaches the host's
// EndProgram.
void ExecuteRuntimeUpdate(UpdateContext& context);
void ExecuteClientUpdate(UpdateContext& context, const clients::GameClient& client);

}  // namespace brv::update
