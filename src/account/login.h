#pragma once
// The login exchange: user name, password and machine identity to the login
// script; the session values from its reply.
#include <chrono>
#include <string>

#include "account/service_request.h"
#include "account/session.h"
#include "deployment/deployment.h"
#include "codec/identity.h"

namespace brv::account {

enum class LoginResult {
  Failed = -1,   // LoginFailed: the request did not complete
  Rejected = 0,  // LoginRejected: the reply contains "Bad"
  Banned = 1,    // LoginBanned: the reply contains "BANNED" (and not "Bad")
  Accepted = 2,  // LoginAccepted: the reply decoded into exactly two fields
};

// The plain login packet: user name, password, fingerprint, primary disk,
// secondary disk, volume serial, adapter address joined by "|", nothing escaped.
std::string BuildLoginPacket(const std::string& userName, const std::string& password,
                             const codec::MachineIdentity& identity);

// Runs one login. userName and password are Windows-1251, as typed. Clears the
// session first; on Accepted sets both values in packet form. Throws
// codec::PacketError when the reply does not decode (also with an empty
// adapter address as key) and ProgramEnd when it decodes into other than two
// fields.
LoginResult RequestLogin(const deployment::Deployment& deployment, const codec::MachineIdentity& identity, Session& session,
                         const std::string& userName, const std::string& password,
                         std::chrono::milliseconds readTimeout = kLoginReadTimeout);

}  // namespace brv::account
