#pragma once
// An identity source of fixed answers, on either system: the disks that
// answer a management query, the system volume's serial number, the first
// adapter's address. Every query asked is kept, in order.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/identity_source.h"

namespace brv::test {

class FixedMachine : public platform::IdentitySource {
 public:
  // The objects that query (compared whole) answers; any other query throws
  // WmiQueryError, as a query the system refuses does.
  std::map<std::string, std::vector<platform::WmiObject>, std::less<>> answers;
  std::uint32_t volumeSerial = 0;
  std::optional<platform::HardwareAddress> adapter;

  std::vector<platform::WmiObject> RunQuery(std::string_view query) const override {
    {
      std::lock_guard lock(mutex_);
      asked_.emplace_back(query);
    }
    const auto found = answers.find(query);
    if (found == answers.end()) throw platform::WmiQueryError("no answer for " + std::string(query));
    return found->second;
  }
  std::uint32_t SystemVolumeSerial() const override { return volumeSerial; }
  std::optional<platform::HardwareAddress> FirstAdapterAddress() const override { return adapter; }

  std::vector<std::string> Asked() const {
    std::lock_guard lock(mutex_);
    return asked_;
  }

  // One disk object with string properties.
  static platform::WmiObject Disk(const std::vector<std::pair<std::string, std::string>>& properties) {
    platform::WmiObject disk;
    for (const auto& [name, value] : properties)
      disk.properties.push_back({name, platform::WmiValue::Scalar(platform::CimType::String, value)});
    return disk;
  }

 private:
  mutable std::mutex mutex_;
  mutable std::vector<std::string> asked_;
};

}  // namespace brv::test
