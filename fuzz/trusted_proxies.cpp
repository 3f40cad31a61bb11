// The trusted-proxies list over any addresses and headers: a list of
// addresses it takes trusts each of them; a request from anyone else is
// judged by its own peer address; a proxy's request by its one X-Real-IP, in
// a canonical form that names the same address and is its own canonical form.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "server/request_error.h"
#include "server/trusted_proxies.h"

namespace {

std::vector<std::string> Texts(brv::fuzz::FuzzInput& input, unsigned most) {
  std::vector<std::string> texts;
  for (unsigned count = input.Byte() % (most + 1); texts.size() < count;) texts.emplace_back(input.Text());
  return texts;
}

void CheckClient(const brv::service::TrustedProxies& proxies, const std::string& peer,
                 const std::vector<std::string>& realIp) {
  using brv::service::TrustedProxies;
  std::string client;
  try {
    client = proxies.ClientOf(peer, realIp);
  } catch (const brv::service::RequestError&) {
    BRV_FUZZ_CHECK(proxies.Trusts(peer));
    return;
  }
  if (!proxies.Trusts(peer)) {
    BRV_FUZZ_CHECK(client == peer);
    return;
  }
  BRV_FUZZ_CHECK(realIp.size() == 1);
  const TrustedProxies sent({realIp.front()});
  BRV_FUZZ_CHECK(sent.Trusts(client));
  BRV_FUZZ_CHECK(TrustedProxies({client}).ClientOf(client, {client}) == client);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using brv::service::TrustedProxies;
  brv::fuzz::FuzzInput input(data, size);
  const std::vector<std::string> addresses = Texts(input, 3);
  const std::string peer(input.Text());
  const std::vector<std::string> realIp = Texts(input, 2);
  try {
    const TrustedProxies proxies(addresses);
    BRV_FUZZ_CHECK(proxies.empty() == addresses.empty());
    for (const std::string& address : addresses) BRV_FUZZ_CHECK(proxies.Trusts(address));
    CheckClient(proxies, peer, realIp);
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
