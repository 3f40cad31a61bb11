// A manifest copy as the update pass reads it: the keyed envelope opened
// with the deployment's manifest key, or refused with PacketError. The
// decoder reads the usual envelope on a fast path of its own and every other
// text on the general one; a '+' before the first number sends the same
// text down the general path, which must give the same result.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "codec/crypt.h"
#include "deployment/deployment.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "update/manifest.h"

namespace {

std::optional<std::string> Opened(std::string_view envelope) {
  static const std::string kKey = brv::codec::DecodeText(brv::deployment::BuiltinDeployment().manifestKey);
  try {
    return brv::codec::DecodeKeyed(envelope, kKey);
  } catch (const brv::codec::PacketError&) {
    return std::nullopt;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view envelope = brv::fuzz::AsText(data, size);
  const std::optional<std::string> plain = Opened(envelope);
  if (plain) brv::update::SplitManifestLines(*plain);

  const std::size_t firstDigit = envelope.find_first_of("0123456789");
  if (envelope.find('+') != std::string_view::npos || firstDigit == std::string_view::npos) return 0;
  std::string generalForm(envelope);
  generalForm.insert(firstDigit, 1, '+');
  BRV_FUZZ_CHECK(Opened(generalForm) == plain);
  return 0;
}
