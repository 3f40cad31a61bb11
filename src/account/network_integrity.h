#pragma once
// The guard against the web service's location being redirected on the
// user's machine (docs/integrity.md says what it examines and why).
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "deployment/deployment.h"
#include "platform/hosts_file.h"

namespace brv::account {

struct NetworkCheckInputs {
  std::string hostsFile = platform::HostsFilePath();
  // Reads one environment variable; absent when unset. Empty function: the
  // process's own environment.
  std::function<std::optional<std::string>(const std::string&)> environment;
};

// The parts of a script address the check looks at.
struct ServiceLocation {
  std::string scheme;  // lower case
  std::string host;    // lower case, without brackets or a final "."
  bool literalAddress = false;  // an IPv4 or IPv6 address rather than a name
};

// Absent when the address has no "scheme://host".
std::optional<ServiceLocation> LocationOf(std::string_view address);

// Whether the hosts file holds an entry for the name (any of an entry's names,
// ignoring case; comments skipped). False when the file cannot be read.
bool HostsFileNames(const std::string& hostsFile, std::string_view host);

// Whether a no_proxy list exempts host, as libcurl reads it: "*" exempts every
// host; otherwise comma-separated entries, blanks around them ignored; a name
// entry (a leading "." ignored) exempts that name and every name under it; an
// address entry exempts that address, or with "/bits" that IPv4 or IPv6 range.
bool NoProxyExempts(std::string_view noProxy, std::string_view host);

// Ends the program (throws ProgramEnd) when the location of any of the four
// script addresses is redirected: for a host name, an entry for it in the
// hosts file; for a name or an address, a proxy variable of its scheme
// (http_proxy, HTTP_PROXY or https_proxy, HTTPS_PROXY, and all_proxy,
// ALL_PROXY) set to a non-empty value that no_proxy (else NO_PROXY) does not
// exempt the host from. Throws codec::PacketError when an address does not
// decipher.
void NetworkIntegrityCheck(const deployment::Deployment& deployment, const NetworkCheckInputs& inputs = {});

}  // namespace brv::account
