#pragma once
// The hardware address of the machine's first network adapter, as NetBIOS
// answers it.
#include <optional>

#include "platform/identity_source.h"

namespace brv::platform::windows {

// NetBIOS's answer for the first adapter number that NCBENUM lists (NCBRESET,
// then NCBASTAT of the local adapter); absent when there is none or it does
// not answer.
std::optional<HardwareAddress> FirstAdapterAddress();

}  // namespace brv::platform::windows
