/*
 * Compares a fresh reading of the machine identity with the start-up one; a reading that yields
 * nothing counts as a change.
 */
#include "account/identity_integrity.h"

#include "common/host.h"

namespace brv::account {

void IdentityIntegrityCheck(const Deployment& deployment, const codec::MachineIdentity& startupIdentity,
                            const platform::MachineRoots& roots) {
  const auto again = codec::CollectMachineIdentity(deployment, roots);
  if (!again || *again != startupIdentity) throw ProgramEnd();
}

}  // namespace brv::account
