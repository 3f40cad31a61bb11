#pragma once
// The launcher's side of the exchange, written in the test from the codec:
// how it packs its requests and reads the replies (form encoding, packet,
// substitutions, keyed replies), pointed at a service on a loopback port.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "deployment/deployment.h"
#include "tests/server/http_client.h"

namespace brv::test {

// The launcher's own form value encoding (account/form_encoding.h).
std::string LauncherFormValue(std::string_view value);

inline constexpr const char* kTestAdapter = "00:1A:2B:3C:4D:5E";

class LauncherSide {
 public:
  // A launcher built for the default deployment pointed at base
  // ("http://127.0.0.1:PORT" or "https://...").
  explicit LauncherSide(const std::string& base);

  const deployment::Deployment& deployment() const { return deployment_; }
  // Requests go out from this local address from now on ("127.0.0.2": another
  // machine as the service sees it).
  void SendFrom(const std::string& sourceAddress) { options_.sourceAddress = sourceAddress; }
  // https: trust only this certificate authority (PEM file) from now on.
  void TrustCa(const std::string& caFile) { options_.caFile = caFile; }
  // Every request carries these headers ("Name: value") from now on.
  void SendHeaders(std::vector<std::string> headers) { options_.headers = std::move(headers); }

  // The value of rawdata for a login packet.
  std::string LoginRawdata(const std::string& name, const std::string& password,
                           const std::string& adapter = kTestAdapter) const;
  HttpReply PostLogin(const std::string& rawdata) const;
  HttpReply Login(const std::string& name, const std::string& password, const std::string& adapter = kTestAdapter) const;
  // SessionId and AccountName from a packed login reply.
  std::pair<std::string, std::string> ReadLoginReply(const std::string& body,
                                                     const std::string& adapter = kTestAdapter) const;

  // The form bodies of the upload and the version request.
  std::string UploadBody(const std::string& name, const std::string& type, const std::string& bytes) const;
  std::string VersionBody() const;

  HttpReply Balance(const std::string& name) const;
  HttpReply Upload(const std::string& name, const std::string& type, const std::string& bytes) const;
  HttpReply Version() const;
  // The digest a version reply carries.
  std::string ReadVersionReply(const std::string& body) const;

  // A form post of body (already encoded) to the script's address.
  HttpReply Post(const std::string& encipheredAddress, const std::string& body) const;

 private:
  deployment::Deployment deployment_;
  HttpOptions options_;
};

}  // namespace brv::test
