/*
 * Packs requests as the launcher does, posts them, and unpacks the replies. Each request builds
 * its plain text, encodes and substitutes it where the script expects that, form-encodes the
 * value, and goes out through Post with the options set so far. The readers undo the reply's steps
 * in reverse order. The builders are separate from the senders, so a test can alter a body or send
 * it by other means.
 */
#include "tests/server/launcher_side.h"

#include <stdexcept>

#include "account/form_encoding.h"
#include "codec/crypt.h"
#include "tests/support/test_deployment.h"

namespace brv::test {

std::string LauncherFormValue(std::string_view value) { return account::EncodeFormValue(value); }

LauncherSide::LauncherSide(const std::string& base) : deployment_(DeploymentFor(base)) {}

std::string LauncherSide::LoginRawdata(const std::string& name, const std::string& password,
                                       const std::string& adapter) const {
  // Seven fields joined by bars, the adapter last, for example
  // "player|secret|FINGERPRINT|DISK-1|Model X|1A2B-3C4D|00:1A:2B:3C:4D:5E". A bar inside a name or
  // password would shift the fields after it.
  const std::string packet = name + "|" + password + "|FINGERPRINT|DISK-1|Model X|1A2B-3C4D|" + adapter;
  return codec::SubstituteText(codec::EncodePacket(packet), deployment_.outgoing);
}

HttpReply LauncherSide::Post(const std::string& encipheredAddress, const std::string& body) const {
  // The deployment holds its addresses enciphered, so they are decoded just before use.
  return HttpPostForm(codec::DecodeText(encipheredAddress), body, options_);
}

HttpReply LauncherSide::PostLogin(const std::string& rawdata) const {
  return Post(deployment_.loginUrl, "rawdata=" + LauncherFormValue(rawdata));
}

HttpReply LauncherSide::Login(const std::string& name, const std::string& password, const std::string& adapter) const {
  return PostLogin(LoginRawdata(name, password, adapter));
}

std::pair<std::string, std::string> LauncherSide::ReadLoginReply(const std::string& body, const std::string& adapter) const {
  // The adapter is the key, so it must be the one sent with the login.
  const std::string plain = codec::DecodeKeyed(codec::UnsubstituteText(body, deployment_.incoming), adapter);
  const auto bar = plain.find('|');
  // Exactly one bar is accepted: "abc|player" gives "abc" and "player", while none or two throw.
  if (bar == std::string::npos || plain.find('|', bar + 1) != std::string::npos)
    throw std::runtime_error("login reply without exactly two fields: " + plain);
  return {plain.substr(0, bar), plain.substr(bar + 1)};
}

HttpReply LauncherSide::Balance(const std::string& name) const {
  return Post(deployment_.balanceUrl, "name=" + LauncherFormValue(name));
}

std::string LauncherSide::UploadBody(const std::string& name, const std::string& type, const std::string& bytes) const {
  std::string data;
  // Each byte becomes its decimal value and a colon, so 0x89 0x50 gives "137:80:". Without the
  // cast, a signed char would turn 0x89 into "-119:".
  for (char c : bytes) data += std::to_string(static_cast<unsigned char>(c)) + ":";
  const std::string user = codec::SubstituteText(codec::EncodePacket(name), deployment_.outgoing);
  return "user=" + LauncherFormValue(user) + "&type=" + LauncherFormValue(type) + "&data=" + LauncherFormValue(data);
}

std::string LauncherSide::VersionBody() const {
  return "rawdata=" + LauncherFormValue(codec::SubstituteText(deployment_.versionWord, deployment_.outgoing));
}

HttpReply LauncherSide::Upload(const std::string& name, const std::string& type, const std::string& bytes) const {
  return Post(deployment_.uploadUrl, UploadBody(name, type, bytes));
}

HttpReply LauncherSide::Version() const { return Post(deployment_.versionUrl, VersionBody()); }

std::string LauncherSide::ReadVersionReply(const std::string& body) const {
  // The version word serves twice: substituted as the request's value, and decoded as the key to
  // the reply.
  return codec::DecodeKeyed(codec::UnsubstituteText(body, deployment_.incoming), codec::DecodeText(deployment_.versionWord));
}

}  // namespace brv::test
