#include "platform/linux/disk_drives.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/linux/udev_database.h"

namespace brv::platform {

namespace fs = std::filesystem;

namespace {

// A sysfs attribute without its final line break; absent when it cannot be read.
std::optional<std::string> ReadAttribute(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  std::string value = text.str();
  if (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

template <typename Number>
Number ReadNumber(const fs::path& path, Number fallback) {
  const auto text = ReadAttribute(path);
  if (!text) return fallback;
  Number value{};
  const char* end = text->data() + text->size();
  const auto result = std::from_chars(text->data(), end, value);
  return result.ec == std::errc() ? value : fallback;
}

bool IsLeftOut(const std::string& name, const fs::path& dir) {
  for (const char* prefix : {"loop", "ram", "zram"})
    if (name.rfind(prefix, 0) == 0) return true;
  if (ReadNumber<int>(dir / "removable", 0) != 0) return true;
  std::error_code ec;
  return !fs::exists(dir / "device", ec);
}

// The first value that the udev database or one of the files has. The kernel
// gives a disk without a serial number (a virtio disk left unnamed) an empty
// file: that is no value at all, so the property reads as null.
std::optional<std::string> FirstKnown(const UdevProperties& udev, const char* key,
                                      std::initializer_list<fs::path> files) {
  if (auto it = udev.find(key); it != udev.end()) return UnescapeUdevText(it->second);
  for (const auto& file : files)
    if (auto value = ReadAttribute(file); value && !value->empty()) return value;
  return std::nullopt;
}

std::optional<std::uint32_t> MbrSignature(const UdevProperties& udev) {
  const auto type = udev.find("ID_PART_TABLE_TYPE");
  const auto uuid = udev.find("ID_PART_TABLE_UUID");
  if (type == udev.end() || type->second != "dos" || uuid == udev.end()) return std::nullopt;
  std::uint32_t value = 0;
  const std::string& text = uuid->second;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

std::uint32_t CountPartitions(const fs::path& dir) {
  std::uint32_t count = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    std::error_code inner;
    if (entry.is_directory(inner) && fs::exists(entry.path() / "partition", inner)) ++count;
  }
  return count;
}

DiskDrive Describe(const std::string& name, const fs::path& dir, const MachineRoots& roots) {
  DiskDrive disk;
  disk.name = name;
  disk.majorMinor = ReadAttribute(dir / "dev").value_or("");
  const UdevProperties udev =
      disk.majorMinor.empty() ? UdevProperties{} : ReadUdevBlockProperties(roots.udevData, disk.majorMinor);
  // ID_MODEL_ENC keeps the model's blanks; ID_MODEL has them as "_".
  disk.serialNumber = FirstKnown(udev, "ID_SERIAL_SHORT", {dir / "device" / "serial", dir / "serial"});
  disk.model = FirstKnown(udev, "ID_MODEL_ENC", {});
  if (!disk.model) disk.model = FirstKnown(udev, "ID_MODEL", {dir / "device" / "model"});
  disk.firmwareRevision =
      FirstKnown(udev, "ID_REVISION", {dir / "device" / "firmware_rev", dir / "device" / "rev"});
  disk.sectors = ReadNumber<std::uint64_t>(dir / "size", 0);
  disk.bytesPerSector = ReadNumber<std::uint32_t>(dir / "queue" / "logical_block_size", 512);
  disk.partitions = CountPartitions(dir);
  disk.readOnly = ReadNumber<int>(dir / "ro", 0) != 0;
  disk.mbrSignature = MbrSignature(udev);
  return disk;
}

// Compares a run of letters: shorter first, then alphabetical.
int CompareLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b);
}

// Compares a run of digits by value.
int CompareDigits(std::string_view a, std::string_view b) {
  while (a.size() > 1 && a.front() == '0') a.remove_prefix(1);
  while (b.size() > 1 && b.front() == '0') b.remove_prefix(1);
  return CompareLetters(a, b);
}

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

std::string_view NextRun(std::string_view& rest) {
  const bool digits = IsDigit(rest.front());
  std::size_t n = 1;
  while (n < rest.size() && IsDigit(rest[n]) == digits) ++n;
  const std::string_view run = rest.substr(0, n);
  rest.remove_prefix(n);
  return run;
}

// The kernel's name stem of a disk: the driver's prefix of names that count
// with letters ("sd" of "sdaa"), else the leading letters ("nvme" of "nvme0n1").
std::string_view StemOf(std::string_view name) {
  for (const std::string_view stem : {"xvd", "sd", "vd", "hd"})
    if (name.size() > stem.size() && name.starts_with(stem)) return stem;
  std::size_t n = 0;
  while (n < name.size() && !IsDigit(name[n])) ++n;
  return name.substr(0, n);
}

// Compares what follows the stem run by run: letters shorter first, numbers by value.
int CompareUnits(std::string_view x, std::string_view y) {
  while (!x.empty() && !y.empty()) {
    const std::string_view rx = NextRun(x), ry = NextRun(y);
    const bool dx = IsDigit(rx.front()), dy = IsDigit(ry.front());
    if (dx != dy) return dx ? -1 : 1;
    const int order = dx ? CompareDigits(rx, ry) : CompareLetters(rx, ry);
    if (order != 0) return order;
  }
  if (x.empty() != y.empty()) return x.empty() ? -1 : 1;
  return 0;
}

}  // namespace

bool DiskNameBefore(const std::string& a, const std::string& b) {
  const std::string_view stemA = StemOf(a), stemB = StemOf(b);
  if (stemA != stemB) return stemA < stemB;
  const int order = CompareUnits(std::string_view(a).substr(stemA.size()), std::string_view(b).substr(stemB.size()));
  return order != 0 ? order < 0 : a < b;
}

std::vector<DiskDrive> ListDiskDrives(const MachineRoots& roots) {
  std::vector<DiskDrive> disks;
  const fs::path block = fs::path(roots.sysfs) / "block";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(block, ec)) {
    const std::string name = entry.path().filename().string();
    if (IsLeftOut(name, entry.path())) continue;
    disks.push_back(Describe(name, entry.path(), roots));
  }
  std::sort(disks.begin(), disks.end(),
            [](const DiskDrive& a, const DiskDrive& b) { return DiskNameBefore(a.name, b.name); });
  return disks;
}

}  // namespace brv::platform
