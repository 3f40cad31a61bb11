// A reply of the service, read as the launcher reads it: the keyed text of
// any plain text with any key, through the service's substitution, comes
// back through the launcher's incoming one and its key as that plain text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "codec/crypt.h"
#include "deployment/deployment.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "server/protocol.h"
#include "server/service_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brv::codec;
  static const brv::service::ServiceSettings kSettings = brv::service::SettingsFrom(brv::deployment::BuiltinDeployment());
  brv::fuzz::FuzzInput input(data, size);
  const std::string_view key = input.Text();
  const std::string_view plain = input.Rest();
  std::string reply;
  try {
    reply = brv::service::PackForLauncher(plain, key, kSettings.substitutions);
  } catch (const PacketError&) {
    BRV_FUZZ_CHECK(key.empty() && !plain.empty());
    return 0;
  }
  const std::string read = DecodeKeyed(UnsubstituteText(reply, brv::deployment::BuiltinDeployment().incoming), key);
  BRV_FUZZ_CHECK(read == plain);
  return 0;
}
