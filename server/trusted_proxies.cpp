/*
 * Finds the address a request is judged by. Address texts are parsed into one 16-byte binary form,
 * so that different spellings of an address compare equal. The constructor stores the configured
 * proxies in that form, Trusts parses the peer and searches them, and ClientOf asks Trusts before
 * it looks at the header values.
 */
#include "server/trusted_proxies.h"

#include <arpa/inet.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "server/request_error.h"

namespace brv::service {
namespace {

using Binary = std::array<unsigned char, 16>;

struct ParsedAddress {
  Binary binary;  // IPv4 as its IPv4-mapped IPv6 form
  std::string canonical;
};

// Only a bare address is taken: no port, brackets, zone, list or blank.
std::optional<ParsedAddress> ParseAddress(std::string_view text) {
  // A zero byte would end the text early for inet_pton.
  if (text.empty() || text.size() > INET6_ADDRSTRLEN || text.find('\0') != std::string_view::npos) return std::nullopt;
  const std::string zeroEnded(text);
  char canonical[INET6_ADDRSTRLEN] = {};
  ParsedAddress parsed{};
  in_addr v4{};
  in6_addr v6{};
  if (inet_pton(AF_INET, zeroEnded.c_str(), &v4) == 1) {
    parsed.binary[10] = parsed.binary[11] = 0xFF;
    std::copy_n(reinterpret_cast<const unsigned char*>(&v4), 4, parsed.binary.begin() + 12);
    inet_ntop(AF_INET, &v4, canonical, sizeof canonical);
  } else if (inet_pton(AF_INET6, zeroEnded.c_str(), &v6) == 1) {
    std::copy_n(reinterpret_cast<const unsigned char*>(&v6), 16, parsed.binary.begin());
    inet_ntop(AF_INET6, &v6, canonical, sizeof canonical);
  } else {
    return std::nullopt;
  }
  parsed.canonical = canonical;
  return parsed;
}

}  // namespace

TrustedProxies::TrustedProxies(const std::vector<std::string>& addresses) {
  for (const std::string& text : addresses) {
    const auto parsed = ParseAddress(text);
    if (!parsed) throw std::invalid_argument("not an IPv4 or IPv6 address: " + text);
    proxies_.push_back(parsed->binary);
  }
}

bool TrustedProxies::Trusts(std::string_view peer) const {
  if (proxies_.empty()) return false;
  const auto parsed = ParseAddress(peer);
  return parsed && std::find(proxies_.begin(), proxies_.end(), parsed->binary) != proxies_.end();
}

std::string TrustedProxies::ClientOf(std::string_view peer, const std::vector<std::string>& realIp) const {
  // An untrusted peer is returned as given, not in canonical form, and before realIp is examined,
  // so its header values cannot cause an error.
  if (!Trusts(peer)) return std::string(peer);
  if (realIp.size() != 1) throw Malformed("a trusted proxy must send exactly one X-Real-IP");
  const auto client = ParseAddress(realIp.front());
  if (!client) throw Malformed("X-Real-IP is not an address");
  return client->canonical;
}

}  // namespace brv::service
