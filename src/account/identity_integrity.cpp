#include "account/identity_integrity.h"

#include "common/host.h"

namespace brv::account {

void IdentityIntegrityCheck(const deployment::Deployment& deployment, const codec::MachineIdentity& startupIdentity,
                            const platform::IdentitySource& machine) {
  const auto again = codec::CollectMachineIdentity(deployment.diskQueries, machine);
  if (!again || *again != startupIdentity) throw ProgramEnd();
}

}  // namespace brv::account
