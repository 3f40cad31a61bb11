/*
 * Splits an http or https address into scheme, host, port and path, and writes host and port back
 * as one text. ParseHttpAddress cuts the address from left to right, refusing bad forms as it
 * meets them, and leaves a written port to ParsePort. Authority relies on the host being kept
 * without brackets.
 */
#include "server/http_address.h"

#include <charconv>

namespace brv::service {
namespace {

int ParsePort(std::string_view text, std::string_view address) {
  int port = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  // from_chars stops at the first character that is no digit, so the end test refuses "80x". It
  // does read a minus sign, hence the test for a negative port; 0 is accepted.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535)
    throw std::invalid_argument("bad port in address: " + std::string(address));
  return port;
}

}  // namespace

HttpAddress ParseHttpAddress(std::string_view address) {
  HttpAddress out;
  const auto fail = [&](const char* why) {
    return std::invalid_argument(std::string(why) + ": " + std::string(address));
  };
  const auto schemeEnd = address.find("://");
  if (schemeEnd == std::string_view::npos) throw fail("not an http address");
  out.scheme = address.substr(0, schemeEnd);
  if (out.scheme != "http" && out.scheme != "https") throw fail("not an http address");
  std::string_view rest = address.substr(schemeEnd + 3);
  if (rest.find_first_of("?#") != std::string_view::npos) throw fail("address with a query or fragment");
  const auto slash = rest.find('/');
  // Without a slash, npos makes this the whole rest.
  const std::string_view authority = rest.substr(0, slash);
  out.path = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
  if (authority.find('@') != std::string_view::npos) throw fail("address with user information");
  std::string_view host = authority;
  std::string_view port;
  if (!host.empty() && host.front() == '[') {
    const auto close = host.find(']');
    if (close == std::string_view::npos) throw fail("bad IPv6 host");
    // Only ":" and a port may follow the bracket. In "[::1]:8080" close is 4, so the port starts
    // at 6 and the host is the 3 characters from 1, "::1".
    if (close + 1 < host.size()) {
      if (host[close + 1] != ':') throw fail("bad IPv6 host");
      port = host.substr(close + 2);
      if (port.empty()) throw fail("empty port");
    }
    host = host.substr(1, close - 1);
    // Brackets hold an IPv6 address, which Authority brackets again: any
    // other text (a name, "[") would be written back without them.
    if (host.find(':') == std::string_view::npos || host.find('[') != std::string_view::npos)
      throw fail("bad IPv6 host");
  } else if (const auto colon = host.find(':'); colon != std::string_view::npos) {
    // The first colon ends the host, so an IPv6 address without brackets fails: "fe80::1" leaves
    // ":1" as its port, which ParsePort refuses.
    port = host.substr(colon + 1);
    if (port.empty()) throw fail("empty port");
    host = host.substr(0, colon);
  }
  if (host.empty()) throw fail("address without a host");
  out.host = host;
  out.port = port.empty() ? (out.scheme == "https" ? 443 : 80) : ParsePort(port, address);
  return out;
}

std::string Authority(const HttpAddress& address) {
  // A parsed host holds a colon only when it came from brackets, so the colon alone tells that
  // they must be put back.
  const bool v6 = address.host.find(':') != std::string::npos;
  return (v6 ? "[" + address.host + "]" : address.host) + ":" + std::to_string(address.port);
}

}  // namespace brv::service
