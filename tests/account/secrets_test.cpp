// No secret leaves the launcher in the clear: not the password, not the session.
#include <gtest/gtest.h>

#include <filesystem>

#include "account/auth_thread.h"
#include "account/hand_off.h"
#include "account/login.h"
#include "codec/cp1251.h"
#include "codec/crypt.h"
#include "storage/paths.h"
#include "tests/support/scoped_home.h"
#include "tests/account/service_side.h"
#include "tests/account/window_recorder.h"
#include "tests/support/fault_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_deployment.h"

namespace brv::account {
namespace {

using namespace std::chrono_literals;
using test::FaultReply;

using test::kIdentity;
const std::string kPassword = "Pa55w0rd-secret";
const std::string kSessionId = "SESSION-7f3c9a";

// Every file under folder that holds one of the secrets, in any of the forms
// it could take (as is, and in UTF-16).
std::vector<std::string> FilesHoldingSecrets(const std::filesystem::path& folder) {
  // A file that holds both secrets is listed twice. That does no harm, because the test compares
  // the list with an empty one.
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const std::string bytes = test::ReadFileBytes(entry.path().string());
    for (const std::string& secret : {kPassword, kSessionId}) {
      const std::u16string wide = codec::Cp1251ToUtf16(secret);
      // Windows-1251 text becomes one 16-bit unit per character, so the byte view is twice as long
      // as the unit count.
      const std::string wideBytes(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
      if (bytes.find(secret) != std::string::npos || bytes.find(wideBytes) != std::string::npos)
        found.push_back(entry.path().string());
    }
  }
  return found;
}

TEST(Secrets, NeverTravelOrRestInTheClear) {
  test::TempDir home;
  test::ScopedHome homeFolder(home.path());
  // WriteHandOffFile needs this folder and throws std::system_error without it.
  std::filesystem::create_directories(storage::CacheFolder());
  test::FaultServer server;
  const deployment::Deployment deployment = test::DeploymentFor(server.base());
  // The replies are scripted in the order of the exchanges: the login gets the session and the
  // name, then the balance request gets 150.
  server.Script(FaultReply::Body(test::PackReply(deployment, kSessionId + "|Player", kIdentity.adapterAddress)));
  server.Script(FaultReply::Body("150"));

  test::WindowRecorder window;
  Session session;
  TAuthThread::Start(deployment, kIdentity, session, window, "Player", kPassword, {2000ms, 2000ms});
  // The login runs on its own thread. The session is read only after the second call, the menu
  // with the balance, has come.
  ASSERT_TRUE(window.WaitForCalls(2, 5000ms));
  ASSERT_EQ(window.Calls().back(), "menu Ваш баланс: 150 руб.");
  WriteHandOffFile(deployment, session);

  // The session object keeps the identifier in its stored form, so even memory handed to other
  // code lacks the plain text.
  EXPECT_EQ(session.sessionId.find(kSessionId), std::string::npos);
  EXPECT_EQ(FilesHoldingSecrets(home.path()), std::vector<std::string>{});
  for (const auto& request : server.Requests()) {
    EXPECT_EQ(request.raw.find(kPassword), std::string::npos);
    EXPECT_EQ(request.raw.find(kSessionId), std::string::npos);
  }
  for (const auto& call : window.Calls()) EXPECT_EQ(call.find(kSessionId), std::string::npos);
}

TEST(Secrets, AreNotInTheErrorsOfABrokenReply) {
  test::FaultServer server;
  const deployment::Deployment deployment = test::DeploymentFor(server.base());
  // Three fields, and a reply that does not decode: the errors name nothing of them.
  for (const std::string& reply :
       {test::PackReply(deployment, kSessionId + "|Player|x", kIdentity.adapterAddress), std::string("FPggoe")}) {
    server.Script(FaultReply::Body(reply));
    Session session;
    try {
      RequestLogin(deployment, kIdentity, session, "Player", kPassword, 2000ms);
      // ADD_FAILURE does not end the test, so the second reply is still tried if the first one is
      // wrongly accepted.
      ADD_FAILURE() << "the login should end the program";
    } catch (const std::exception& e) {
      const std::string what = e.what();
      // The text must equal one of two fixed messages. This is stricter than searching it for the
      // secrets, since no part of the reply or password can be added to it.
      EXPECT_TRUE(what == "the launcher ends" || what == codec::kPacketErrorMessage) << what;
    }
    EXPECT_EQ(session.sessionId, "");
  }
}

}  // namespace
}  // namespace brv::account
