#pragma once
// The parts of an http or https address that the service needs to place its
// routes and its listening socket.
#include <stdexcept>
#include <string>
#include <string_view>

namespace brv::service {

struct HttpAddress {
  std::string scheme;  // "http" or "https"
  std::string host;    // as written (a name, an IPv4 address, or an IPv6 one without brackets)
  int port = 0;        // the written port, else 80 or 443
  std::string path;    // from the first "/" on, "/" when the address has none
};

// Parses "scheme://host[:port][/path]". Throws std::invalid_argument for any
// other form (another scheme, user information, a bad port, a query or
// fragment, brackets around anything but an IPv6 address).
HttpAddress ParseHttpAddress(std::string_view address);

// "host:port", bracketing an IPv6 host.
std::string Authority(const HttpAddress& address);

}  // namespace brv::service
