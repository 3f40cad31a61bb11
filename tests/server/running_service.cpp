/*
 * Runs a service on a thread of the test process, over a temporary data folder and a port the
 * system picks. The test reaches the same database through store_ and moves the service's time
 * through now, which is atomic because both threads use it.
 */
#include "tests/server/running_service.h"

#include "server/password.h"
#include "tests/support/test_deployment.h"

namespace brv::test {

RunningService::RunningService(const std::filesystem::path& seed, std::vector<std::string> trustedProxies,
                               const std::function<void(service::ServiceOptions&)>& adjust)
    : data_(dir_.path() / "data") {
  if (!seed.empty()) std::filesystem::copy(seed, data_.root(), std::filesystem::copy_options::recursive);
  data_.Create();
  store_ = std::make_unique<service::AccountStore>(data_.Database(), true);
  service::ServiceOptions options;
  options.deployment = DefaultDeployment();
  options.data = data_.root();
  options.listenHost = "127.0.0.1";
  options.listenPort = 0;
  options.clock = [this] { return now.load(); };
  options.trustedProxies = std::move(trustedProxies);
  if (adjust) adjust(options);
  service_ = std::make_unique<service::Service>(std::move(options));
  // Bind comes before the thread starts, so port_ and base_ are final when the constructor
  // returns.
  port_ = service_->Bind();
  base_ = "http://127.0.0.1:" + std::to_string(port_);
  thread_ = std::thread([this] { service_->Run(); });
}

RunningService::~RunningService() {
  // Stop has to come first: join waits until Run returns.
  service_->Stop();
  thread_.join();
}

void RunningService::AddAccount(const std::string& name, const std::string& password, std::int64_t balance, bool banned) {
  store_->AddAccount(name, service::HashPassword(password));
  if (balance) store_->Credit(name, balance);
  if (banned) store_->SetBanned(name, true);
}

}  // namespace brv::test
