#include "account/network_integrity.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <sstream>
#include <system_error>

#include "common/ascii.h"
#include "codec/crypt.h"
#include "common/host.h"
#include "platform/environment.h"
#include "platform/net_address.h"
#include "platform/whole_file.h"

namespace brv::account {

namespace {

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

std::string NormalName(std::string_view name) {
  std::string out = LowerAscii(name);
  if (!out.empty() && out.back() == '.') out.pop_back();
  return out;
}

using Address = platform::NumericAddress;

bool InRange(const Address& host, const Address& network, int bits) {
  // An IPv4 address never matches an IPv6 network. The bounds on bits also keep the loop inside
  // the address: "/33" on an IPv4 entry matches nothing.
  if (host.length != network.length || bits < 0 || bits > host.length * 8) return false;
  for (int i = 0; i < bits; ++i) {
    // Bits count from the highest of each byte: i = 9 tests 0x40 in byte 1. With 0 bits the loop
    // does not run and every address of that length matches.
    const int mask = 0x80 >> (i % 8);
    if ((host.bytes[i / 8] & mask) != (network.bytes[i / 8] & mask)) return false;
  }
  return true;
}

bool EntryExempts(std::string_view entry, const std::string& host) {
  // A numeric host is compared only as a number and never falls through to the suffix rule for
  // names. The host must already be in normal form.
  if (const auto hostAddress = platform::ParseNumericAddress(host)) {
    std::string network(entry);
    // Without a slash the whole address has to match.
    int bits = hostAddress->length * 8;
    if (const std::size_t slash = network.find('/'); slash != std::string::npos) {
      char* end = nullptr;
      const std::string bitsText = network.substr(slash + 1);
      bits = static_cast<int>(std::strtol(bitsText.c_str(), &end, 10));
      // Trailing characters, as in "/8x", void the entry.
      if (bitsText.empty() || *end != '\0') return false;
      network.resize(slash);
    }
    if (network.size() > 2 && network.front() == '[' && network.back() == ']')
      network = network.substr(1, network.size() - 2);
    const auto networkAddress = platform::ParseNumericAddress(network);
    return networkAddress && InRange(*hostAddress, *networkAddress, bits);
  }
  // ".example.com" and "example.com" mean the same here: the host itself and everything below it.
  if (!entry.empty() && entry.front() == '.') entry.remove_prefix(1);
  const std::string name = NormalName(entry);
  if (name.empty()) return false;
  // The added dot keeps "myexample.com" from matching "example.com".
  return host == name || (host.size() > name.size() && host.ends_with("." + name));
}

// A proxy that covers a plain-http service can answer in the service's name.
// Through an https proxy the launcher only tunnels: the service's certificate
// is still checked end to end, so no proxy can stand in for it.
bool ProxyRedirects(const ServiceLocation& location, const NetworkCheckInputs& inputs) {
  if (location.scheme == "https") return false;
  const auto read = inputs.environment ? inputs.environment : platform::EnvironmentVariable;
  const std::array<const char*, 4> names = {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"};
  bool proxySet = false;
  for (const char* name : names) {
    const auto value = read(name);
    if (value && !TrimBlanks(*value).empty()) proxySet = true;
  }
  if (!proxySet) return false;
  auto noProxy = read("no_proxy");
  if (!noProxy) noProxy = read("NO_PROXY");
  return !(noProxy && NoProxyExempts(*noProxy, location.host));
}

}  // namespace

std::optional<ServiceLocation> LocationOf(std::string_view address) {
  const std::size_t schemeEnd = address.find("://");
  if (schemeEnd == std::string_view::npos || schemeEnd == 0) return std::nullopt;
  ServiceLocation location;
  location.scheme = LowerAscii(address.substr(0, schemeEnd));
  std::string_view authority = address.substr(schemeEnd + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host;
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = authority.substr(1, close - 1);
  } else {
    host = authority.substr(0, authority.find(':'));
  }
  location.host = NormalName(host);
  if (location.host.empty()) return std::nullopt;
  location.literalAddress = platform::ParseNumericAddress(location.host).has_value();
  return location;
}

bool HostsFileNames(const std::string& hostsFile, std::string_view host) {
  const std::string wanted = NormalName(host);
  std::istringstream in;
  try {
    in.str(platform::ReadWholeFile(hostsFile));
  } catch (const std::system_error&) {
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string address, name;
    if (!(words >> address)) continue;
    while (words >> name)
      if (NormalName(name) == wanted) return true;
  }
  return false;
}

bool NoProxyExempts(std::string_view noProxy, std::string_view host) {
  const std::string wanted = NormalName(host);
  // The star counts only as the whole list; within "a,*" it is an ordinary entry.
  if (TrimBlanks(noProxy) == "*") return true;
  std::size_t start = 0;
  while (start <= noProxy.size()) {
    // Clamping to the size lets the last entry end without a comma; start then becomes size + 1
    // and ends the loop.
    const std::size_t comma = std::min(noProxy.find(',', start), noProxy.size());
    const std::string_view entry = TrimBlanks(noProxy.substr(start, comma - start));
    if (!entry.empty() && EntryExempts(entry, wanted)) return true;
    start = comma + 1;
  }
  return false;
}

void NetworkIntegrityCheck(const deployment::Deployment& deployment, const NetworkCheckInputs& inputs) {
  for (const std::string* script :
       {&deployment.loginUrl, &deployment.balanceUrl, &deployment.uploadUrl, &deployment.versionUrl}) {
    const auto location = LocationOf(codec::DecodeText(*script));
    if (!location) continue;  // not an address that anything could redirect
    if (!location->literalAddress && HostsFileNames(inputs.hostsFile, location->host)) throw ProgramEnd();
    if (ProxyRedirects(*location, inputs)) throw ProgramEnd();
  }
}

}  // namespace brv::account
