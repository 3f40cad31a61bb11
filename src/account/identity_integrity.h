#pragma once
// The guard against the machine identity changing while the launcher runs.
#include "deployment/deployment.h"
#include "codec/identity.h"
#include "platform/identity_source.h"

namespace brv::account {

// Collects the identity of machine again, exactly as the start-up did, and
// ends the program (throws ProgramEnd) unless it equals startupIdentity in
// all five texts. Throws codec::PacketError when a constant does not
// decipher.
void IdentityIntegrityCheck(const deployment::Deployment& deployment, const codec::MachineIdentity& startupIdentity,
                            const platform::IdentitySource& machine);

}  // namespace brv::account
