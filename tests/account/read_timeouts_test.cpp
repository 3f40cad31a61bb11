// The exchanges' own read time-outs, as the launcher uses them: the login's
// 5 s and the balance's 2 s on the login thread, and the upload's 6 s. Each
// waits on a service that accepts the request and then says nothing; the
// three run side by side.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "account/auth_thread.h"
#include "account/upload.h"
#include "tests/account/png_builder.h"
#include "tests/account/service_side.h"
#include "tests/account/window_recorder.h"
#include "tests/support/fault_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_deployment.h"

namespace brv::account {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::FaultReply;

using test::kIdentity;

// Runs the login thread with its default time-outs against replies; gives
// how long it took until the window heard of the failure.
std::chrono::milliseconds LoginThreadWait(const std::vector<FaultReply>& replies) {
  test::FaultServer service;
  for (const FaultReply& reply : replies) service.Script(reply);
  const deployment::Deployment deployment = test::DeploymentFor(service.base());
  test::WindowRecorder window;
  Session session;
  const auto start = Clock::now();
  TAuthThread::Start(deployment, kIdentity, session, window, "user", "password");
  EXPECT_TRUE(window.WaitForCalls(1, 20s));
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  EXPECT_EQ(window.Calls().front(), "screen 3");
  window.WaitForCalls(3, 1s);  // the thread's last calls after a failed balance
  return waited;
}

TEST(ReadTimeOuts, EachExchangeWaitsItsOwnTimeOutForASilentService) {
  const deployment::Deployment packing = test::DefaultDeployment();
  auto login = std::async(std::launch::async, [] { return LoginThreadWait({FaultReply::Silent()}); });
  auto balance = std::async(std::launch::async, [&] {
    return LoginThreadWait(
        {FaultReply::Body(test::PackReply(packing, "S3SS|Player", kIdentity.adapterAddress)), FaultReply::Silent()});
  });

  test::FaultServer service;
  service.Script(FaultReply::Silent());
  const deployment::Deployment deployment = test::DeploymentFor(service.base());
  test::TempDir files;
  test::WindowRecorder window;
  const std::string skin = files.Write("skin.png", test::MakePng(64, 32, 8, 6, 8224));
  const auto start = Clock::now();
  UploadImage(deployment, window, window, Session{codec::EncodePacket("s"), codec::EncodePacket("Player")}, skin,
              ImageKind::Skin);
  const auto upload = Clock::now() - start;
  EXPECT_EQ(window.Calls(), std::vector<std::string>{"screen 3"});

  // Accurate to a few hundred milliseconds; a busy machine may add more.
  const struct {
    const char* what;
    std::chrono::milliseconds waited, limit;
  } measured[] = {{"login", login.get(), 5000ms},
                  {"balance", balance.get(), 2000ms},
                  {"upload", std::chrono::duration_cast<std::chrono::milliseconds>(upload), 6000ms}};
  for (const auto& m : measured) {
    EXPECT_GE(m.waited, m.limit) << m.what;
    EXPECT_LE(m.waited, m.limit + 1500ms) << m.what;
  }
}

}  // namespace
}  // namespace brv::account
