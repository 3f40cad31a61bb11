#include "account/auth_thread.h"

#include <thread>

#include "account/balance.h"
#include "account/login.h"
#include "codec/cp1251.h"
#include "codec/crypt.h"
#include "common/host.h"

namespace brv::account {

TAuthThread::TAuthThread(const deployment::Deployment& deployment, const codec::MachineIdentity& identity, Session& session,
                         AuthWindow& window, std::string userName, std::string password, AuthTimeouts timeouts)
    : deployment_(deployment),
      identity_(identity),
      session_(session),
      window_(window),
      userName_(std::move(userName)),
      password_(std::move(password)),
      timeouts_(timeouts) {}

void TAuthThread::Start(const deployment::Deployment& deployment, const codec::MachineIdentity& identity, Session& session,
                        AuthWindow& window, std::string userName, std::string password, AuthTimeouts timeouts) {
  std::thread([thread = TAuthThread(deployment, identity, session, window, std::move(userName),
                                    std::move(password), timeouts)]() mutable { thread.Execute(); })
      .detach();
}

void TAuthThread::Execute() {
  // An exception cannot leave a thread; the window ends the program instead.
  try {
    Login();
  } catch (const codec::PacketError&) {
    window_.EndProgram(true);
  } catch (...) {
    window_.EndProgram(false);
  }
}

void TAuthThread::Login() {
  switch (RequestLogin(deployment_, identity_, session_, userName_, password_, timeouts_.login)) {
    case LoginResult::Rejected:
      window_.ShowScreen(ScreenBadLogin);
      break;
    case LoginResult::Banned:
      window_.ShowScreen(ScreenBanned);
      break;
    case LoginResult::Accepted: {
      // A failed balance request also ends in the menu: RequestBalance then returns its error text
      // as the line to show.
      const std::string balance =
          RequestBalance(deployment_, window_, codec::DecodeText(session_.accountName), timeouts_.balance);
      window_.ShowBalanceAndMenu(codec::Cp1251ToUtf8(balance));
      break;
    }
    case LoginResult::Failed:
      window_.ShowScreen(ScreenNoConnection);
      break;
  }
}

}  // namespace brv::account
