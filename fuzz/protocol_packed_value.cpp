// A value the launcher packs (the login packet, the account name) read by
// the service: any wire text is read or refused with RequestError; the
// launcher's packing of any text reads back as that text; and a login
// packet split into its seven fields joins back into the packet.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "codec/crypt.h"
#include "deployment/deployment.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "server/protocol.h"
#include "server/request_error.h"
#include "server/service_settings.h"

namespace {

std::string Joined(const brv::service::LoginPacket& packet) {
  return packet.name + "|" + packet.password + "|" + packet.fingerprint + "|" + packet.primaryDisk + "|" +
         packet.secondaryDisk + "|" + packet.volumeSerial + "|" + packet.adapterAddress;
}

void CheckSplit(const std::string& plain) {
  try {
    BRV_FUZZ_CHECK(Joined(brv::service::SplitLoginPacket(plain)) == plain);
  } catch (const brv::service::RequestError&) {
    BRV_FUZZ_CHECK(std::count(plain.begin(), plain.end(), '|') != 6);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brv::service;
  static const Substitutions kSubstitutions = SettingsFrom(brv::deployment::BuiltinDeployment()).substitutions;
  brv::fuzz::FuzzInput input(data, size);
  const bool fromLauncher = input.Byte() % 2 == 0;
  const std::string_view text = input.Rest();
  if (fromLauncher) {
    const std::string wire =
        brv::codec::SubstituteText(brv::codec::EncodePacket(text), brv::deployment::BuiltinDeployment().outgoing);
    const std::string plain = UnpackFromLauncher(wire, kSubstitutions);
    BRV_FUZZ_CHECK(plain == text);
    CheckSplit(plain);
    return 0;
  }
  try {
    CheckSplit(UnpackFromLauncher(text, kSubstitutions));
  } catch (const RequestError&) {
  }
  return 0;
}
