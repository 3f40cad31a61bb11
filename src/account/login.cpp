#include "account/login.h"

#include "codec/crypt.h"
#include "common/host.h"

namespace brv::account {

namespace {

std::vector<std::string> ReplyFields(std::string_view decoded) {
  std::vector<std::string> fields;
  codec::ForEachField(decoded, '|', [&fields](std::string_view field) { fields.emplace_back(field); });
  return fields;
}

}  // namespace

std::string BuildLoginPacket(const std::string& userName, const std::string& password,
                             const codec::MachineIdentity& identity) {
  return userName + "|" + password + "|" + identity.fingerprint + "|" + identity.primaryDisk + "|" +
         identity.secondaryDisk + "|" + identity.volumeSerial + "|" + identity.adapterAddress;
}

LoginResult RequestLogin(const deployment::Deployment& deployment, const codec::MachineIdentity& identity, Session& session,
                         const std::string& userName, const std::string& password,
                         std::chrono::milliseconds readTimeout) {
  session = Session{};
  const std::string rawdata =
      codec::SubstituteText(codec::EncodePacket(BuildLoginPacket(userName, password, identity)), deployment.outgoing);
  const auto reply = ServiceRequest(deployment.loginUrl, {{"rawdata", rawdata}}, readTimeout);
  if (!reply) return LoginResult::Failed;
  if (reply->find("Bad") != std::string::npos) return LoginResult::Rejected;
  if (reply->find("BANNED") != std::string::npos) return LoginResult::Banned;

  const std::string decoded =
      codec::DecodeKeyed(codec::UnsubstituteText(*reply, deployment.incoming), identity.adapterAddress);
  const std::vector<std::string> fields = ReplyFields(decoded);
  if (fields.size() != 2) throw ProgramEnd();
  session.sessionId = codec::EncodePacket(fields[0]);
  session.accountName = codec::EncodePacket(fields[1]);
  return LoginResult::Accepted;
}

}  // namespace brv::account
