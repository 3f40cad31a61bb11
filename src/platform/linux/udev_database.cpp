#include "platform/linux/udev_database.h"

#include <fstream>

#include "common/ascii.h"

namespace brv::platform {

UdevProperties ReadUdevBlockProperties(const std::string& udevData, const std::string& majorMinor) {
  UdevProperties properties;
  std::ifstream in(udevData + "/b" + majorMinor);
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() < 2 || line[0] != 'E' || line[1] != ':') continue;
    const std::size_t eq = line.find('=', 2);
    if (eq == std::string::npos) continue;
    properties[line.substr(2, eq - 2)] = line.substr(eq + 1);
  }
  return properties;
}

std::string UnescapeUdevText(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
      const int high = HexDigitValue(text[i + 2]);
      const int low = HexDigitValue(text[i + 3]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 3;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace brv::platform
