#include "platform/linux/network_adapter.h"

#include <net/if.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace brv::platform {

namespace fs = std::filesystem;

namespace {

constexpr unsigned long kLoopbackType = 772;  // ARPHRD_LOOPBACK

std::string ReadLine(const fs::path& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// A decimal or "0x" hexadecimal attribute; 0 when unreadable.
unsigned long ReadNumber(const fs::path& path) { return std::strtoul(ReadLine(path).c_str(), nullptr, 0); }

std::optional<HardwareAddress> ParseAddress(const std::string& text) {
  HardwareAddress address{};
  unsigned bytes[6];
  char extra;
  if (std::sscanf(text.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x%c", &bytes[0], &bytes[1], &bytes[2], &bytes[3],
                  &bytes[4], &bytes[5], &extra) != 6 ||
      text.size() != 17)
    return std::nullopt;
  for (int i = 0; i < 6; ++i) address[i] = static_cast<std::uint8_t>(bytes[i]);
  return address;
}

struct Interface {
  unsigned long index;
  HardwareAddress address;
};

}  // namespace

std::optional<HardwareAddress> FirstAdapterAddress(const std::string& sysfs) {
  std::vector<Interface> found;
  std::error_code ec;
  // A listing error ends the search quietly, never with an exception.
  for (fs::directory_iterator it(fs::path(sysfs) / "class" / "net", ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path dir = it->path();
    if (ReadNumber(dir / "type") == kLoopbackType || (ReadNumber(dir / "flags") & IFF_LOOPBACK) != 0) continue;
    if (auto address = ParseAddress(ReadLine(dir / "address")))
      found.push_back({ReadNumber(dir / "ifindex"), *address});
  }
  if (found.empty()) return std::nullopt;
  return std::min_element(found.begin(), found.end(),
                          [](const Interface& a, const Interface& b) { return a.index < b.index; })
      ->address;
}

}  // namespace brv::platform
