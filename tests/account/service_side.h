#pragma once
// The web service's side of the packed formats, written independently of the
// launcher's request code: what the service does to read a request and to
// pack a reply.
#include <map>
#include <string>
#include <string_view>

#include "codec/crypt.h"
#include "codec/identity.h"
#include "deployment/deployment.h"

namespace brv::test {

// The machine that the requests come from: its adapter address keys the
// service's packed replies.
inline const codec::MachineIdentity kIdentity{"0123456789ABCDEF0123456789ABCDEF", "WD-WCC4E123", "1A2B-3C4D",
                                              "1A2B-3C4D", "001B2C3D4E5F"};

// Maps each character found in `from` to the character at the same place in `to`.
inline std::string MapThrough(std::string_view text, const std::string& from, const std::string& to) {
  std::string out;
  for (const char c : text) {
    const std::size_t at = from.find(c);
    out += at == std::string::npos ? '?' : to[at];
  }
  return out;
}

// The plain text of a rawdata value: the outgoing substitution undone, then
// deciphered.
inline std::string ReadRawdata(const deployment::Deployment& deployment, std::string_view rawdata) {
  return codec::DecodeText(MapThrough(rawdata, codec::DecodeText(deployment.outgoing.target),
                                      codec::DecodeText(deployment.outgoing.source)));
}

// A packed reply: the plain text keyed, then written in the service's own characters.
inline std::string PackReply(const deployment::Deployment& deployment, std::string_view plain, std::string_view key) {
  return MapThrough(codec::EncodeKeyed(plain, key), codec::DecodeText(deployment.incoming.target),
                    codec::DecodeText(deployment.incoming.source));
}

// The fields of a form body split at "&" and "=" (values here never hold either).
inline std::map<std::string, std::string> FormFields(std::string_view body) {
  std::map<std::string, std::string> fields;
  std::size_t start = 0;
  while (start <= body.size() && !body.empty()) {
    const std::size_t amp = std::min(body.find('&', start), body.size());
    const std::string_view pair = body.substr(start, amp - start);
    const std::size_t eq = pair.find('=');
    fields[std::string(pair.substr(0, eq))] = eq == std::string_view::npos ? "" : std::string(pair.substr(eq + 1));
    start = amp + 1;
  }
  return fields;
}

}  // namespace brv::test
