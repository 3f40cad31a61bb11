#pragma once
// The login thread TAuthThread: one login, then the balance, reported to the
// window through blocking calls.
#include <chrono>
#include <string>

#include "account/service_request.h"
#include "account/session.h"
#include "account/window_calls.h"
#include "deployment/deployment.h"
#include "codec/identity.h"

namespace brv::account {

struct AuthTimeouts {
  std::chrono::milliseconds login = kLoginReadTimeout;
  std::chrono::milliseconds balance = kBalanceReadTimeout;
};

class TAuthThread {
 public:
  // Starts one login on a new thread, which nobody joins: it ends by itself
  // after its last window call. The deployment, the identity, the session and
  // the window must outlive the program (they belong to the window). userName
  // and password are Windows-1251, as typed.
  static void Start(const deployment::Deployment& deployment, const codec::MachineIdentity& identity, Session& session,
                    AuthWindow& window, std::string userName, std::string password, AuthTimeouts timeouts = {});

  TAuthThread(const deployment::Deployment& deployment, const codec::MachineIdentity& identity, Session& session,
              AuthWindow& window, std::string userName, std::string password, AuthTimeouts timeouts = {});

  // The thread's work, on the calling thread: RequestLogin, then by its result
  // ShowScreen(ScreenBadLogin), ShowScreen(ScreenBanned), ShowScreen(
  // ScreenNoConnection), or RequestBalance and ShowBalanceAndMenu. An end of the
  // program met on the way (a reply that does not decode, a wrong field count,
  // any unexpected error) goes to window.EndProgram instead; nothing escapes.
  void Execute();

 private:
  void Login();

  const deployment::Deployment& deployment_;
  const codec::MachineIdentity& identity_;
  Session& session_;
  AuthWindow& window_;
  std::string userName_;
  std::string password_;
  AuthTimeouts timeouts_;
};

}  // namespace brv::account
