#pragma once
// The guard against the machine identity changing while the launcher runs.
#include "codec/deployment.h"
#include "codec/identity.h"
#include "platform/machine_roots.h"

namespace brv::account {

// Collects the identity again, exactly as the start-up did, and ends the
// program (throws ProgramEnd) unless it equals startupIdentity in all five
// texts. Throws codec::PacketError when a constant does not decipher.
void IdentityIntegrityCheck(const Deployment& deployment, const codec::MachineIdentity& startupIdentity,
                            const platform::MachineRoots& roots = {});

}  // namespace brv::account
