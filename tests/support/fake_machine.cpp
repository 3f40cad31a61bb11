#include "tests/support/fake_machine.h"

#include <filesystem>

namespace brv::test {

#ifdef _WIN32
namespace {
platform::WmiValue Text(const std::string& text) {
  return text.empty() ? platform::WmiValue::Null(platform::CimType::String)
                      : platform::WmiValue::Scalar(platform::CimType::String, text);
}
}  // namespace

FakeMachine::FakeMachine(const std::string& primarySerial, const std::string& model) {
  source_.serial = primarySerial;
  source_.model = model;
}

void FakeMachine::ReplaceDiskSerial(const std::string& serial) {
  std::lock_guard lock(source_.mutex);
  source_.serial = serial;
}

std::vector<platform::WmiObject> FakeMachine::Disk::RunQuery(std::string_view) const {
  std::lock_guard lock(mutex);
  platform::WmiObject disk;
  disk.properties.push_back({"Caption", Text(model)});
  disk.properties.push_back({"Model", Text(model)});
  disk.properties.push_back({"SerialNumber", Text(serial)});
  return {disk};
}

std::optional<platform::HardwareAddress> FakeMachine::Disk::FirstAdapterAddress() const {
  return platform::HardwareAddress{0x00, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f};
}
#else

FakeMachine::FakeMachine(const std::string& primarySerial, const std::string& model) {
  const std::string block = "sys/block/sda/";
  dir_.Write(block + "dev", "8:0\n");
  dir_.Write(block + "removable", "0\n");
  dir_.Write(block + "size", "1953525168\n");
  std::filesystem::create_directories(dir_ / (block + "device"));
  // An empty serial leaves the file out entirely, which differs from a file holding just a
  // newline; the model below works the same way.
  if (!primarySerial.empty()) dir_.Write(block + "device/serial", primarySerial + "\n");
  if (!model.empty()) dir_.Write(block + "device/model", model + "\n");
  const std::string net = "sys/class/net/eth0/";
  dir_.Write(net + "ifindex", "2\n");
  dir_.Write(net + "type", "1\n");
  dir_.Write(net + "flags", "0x1003\n");
  dir_.Write(net + "address", "00:1b:2c:3d:4e:5f\n");
  dir_.Write("mountinfo", "27 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n");
  std::filesystem::create_directories(dir_ / "udev");
  std::filesystem::create_directories(dir_ / "by-uuid");
}

void FakeMachine::ReplaceDiskSerial(const std::string& serial) {
  dir_.Write("sys/block/sda/device/serial", serial + "\n");
}

platform::MachineRoots FakeMachine::roots() const {
  return {dir_ / "sys", dir_ / "udev", dir_ / "mountinfo", dir_ / "by-uuid", dir_.path().string()};
}

#endif

}  // namespace brv::test
