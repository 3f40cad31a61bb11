#include "platform/linux/volume_serial.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "common/ascii.h"
#include "platform/linux/udev_database.h"

namespace brv::platform {

namespace fs = std::filesystem;

namespace {

// "major:minor" of the file system mounted last on "/", from mountinfo
// (fields: id, parent, major:minor, root, mount point, ...).
std::optional<std::string> RootDeviceNumber(const std::string& mountInfo) {
  std::ifstream in(mountInfo);
  std::string line;
  std::optional<std::string> found;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string id, parent, device, root, mountPoint;
    if (fields >> id >> parent >> device >> root >> mountPoint && mountPoint == "/") found = device;
  }
  return found;
}

std::optional<std::string> UuidFromLinks(const std::string& folder, const std::string& majorMinor) {
  unsigned major = 0, minor = 0;
  if (std::sscanf(majorMinor.c_str(), "%u:%u", &major, &minor) != 2) return std::nullopt;
  const dev_t wanted = makedev(major, minor);
  std::error_code ec;
  // A listing error ends the search quietly, never with an exception.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    struct stat target {};
    if (::stat(it->path().c_str(), &target) == 0 && target.st_rdev == wanted) return it->path().filename().string();
  }
  return std::nullopt;
}

std::uint32_t FileSystemIdSerial(const std::string& rootFolder) {
  struct statvfs info {};
  if (::statvfs(rootFolder.c_str(), &info) != 0) return 0;
  return static_cast<std::uint32_t>(info.f_fsid & 0xFFFFFFFFu);
}

}  // namespace

std::optional<std::uint32_t> SerialFromUuid(const std::string& uuid) {
  std::uint32_t value = 0;
  int digits = 0;
  for (char c : uuid) {
    if (digits == 8) break;
    if (c == '-') continue;
    const int nibble = HexDigitValue(c);
    if (nibble < 0) return std::nullopt;
    value = value << 4 | static_cast<std::uint32_t>(nibble);
    ++digits;
  }
  if (digits < 8) return std::nullopt;
  return value;
}

std::uint32_t RootVolumeSerial(const MachineRoots& roots) {
  if (const auto device = RootDeviceNumber(roots.mountInfo)) {
    const UdevProperties udev = ReadUdevBlockProperties(roots.udevData, *device);
    std::optional<std::string> uuid;
    if (auto it = udev.find("ID_FS_UUID"); it != udev.end()) uuid = it->second;
    if (!uuid) uuid = UuidFromLinks(roots.diskByUuid, *device);
    if (uuid)
      if (auto serial = SerialFromUuid(*uuid)) return *serial;
  }
  return FileSystemIdSerial(roots.rootFolder);
}

}  // namespace brv::platform
