#pragma once
// A reference service running in the test process on a free loopback port,
// over a fresh data folder with its account database, and a clock the test
// moves.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/account_store.h"
#include "server/data_folder.h"
#include "server/service.h"
#include "tests/support/temp_dir.h"

namespace brv::test {

class RunningService {
 public:
  // seed: a data folder whose content the service starts with (copied);
  // empty: a new one. trustedProxies: the service's --trusted-proxy addresses.
  // adjust changes the options before the service starts (its limits, say).
  explicit RunningService(const std::filesystem::path& seed = {}, std::vector<std::string> trustedProxies = {},
                          const std::function<void(service::ServiceOptions&)>& adjust = {});
  ~RunningService();

  // "http://127.0.0.1:PORT"
  const std::string& base() const { return base_; }
  int port() const { return port_; }
  const service::DataFolder& data() const { return data_; }
  service::AccountStore& store() { return *store_; }
  const std::filesystem::path& folder() const { return dir_.path(); }

  void AddAccount(const std::string& name, const std::string& password, std::int64_t balance = 0, bool banned = false);
  // Seconds since the epoch as the service sees them.
  std::atomic<std::int64_t> now{1'700'000'000};

 private:
  TempDir dir_;
  service::DataFolder data_;
  std::unique_ptr<service::AccountStore> store_;
  std::unique_ptr<service::Service> service_;
  std::thread thread_;
  int port_ = 0;
  std::string base_;
};

}  // namespace brv::test
