#pragma once
// Which address a request comes from, as the scripts judge it. A reverse
// proxy (nginx terminating TLS) connects from its own address, so its peer
// address says nothing about the player; the operator names such proxies,
// and only their requests are judged by the address they pass in X-Real-IP.
// Everyone else's X-Real-IP (and X-Forwarded-For) is ignored: a client could
// write anything there.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace brv::service {

inline constexpr const char* kRealIpHeader = "X-Real-IP";

class TrustedProxies {
 public:
  // addresses: IPv4 or IPv6 addresses as text ("127.0.0.1", "::1"). Throws
  // std::invalid_argument naming the first one that is not an address.
  explicit TrustedProxies(const std::vector<std::string>& addresses = {});

  // True when peer (a connection's address as text) is one of the proxies.
  // An IPv4 address and its IPv4-mapped IPv6 form are the same address.
  bool Trusts(std::string_view peer) const;

  // The client's address: peer itself unless it is a trusted proxy; then the
  // one X-Real-IP value the proxy sent (realIp: every value the request
  // carries), in its canonical form. Throws RequestError (400) when a proxy's
  // request carries no X-Real-IP, more than one, or one that is not a single
  // IPv4 or IPv6 address.
  std::string ClientOf(std::string_view peer, const std::vector<std::string>& realIp) const;

  bool empty() const { return proxies_.empty(); }

 private:
  std::vector<std::array<unsigned char, 16>> proxies_;
};

}  // namespace brv::service
