#include "account/version_check.h"

#include "codec/crypt.h"
#include "codec/md5.h"

namespace brv::account {

bool RequestLauncherDigest(const deployment::Deployment& deployment, ScreenSwitch& screens, std::string& publishedDigest,
                           std::chrono::milliseconds readTimeout) {
  const std::string rawdata = codec::SubstituteText(deployment.versionWord, deployment.outgoing);
  const auto reply = ServiceRequest(deployment.versionUrl, {{"rawdata", rawdata}}, readTimeout);
  if (!reply) {
    screens.ShowScreen(ScreenNoConnection);
    publishedDigest = deployment.versionFallback;
    return false;
  }
  publishedDigest = codec::UnsubstituteText(*reply, deployment.incoming);
  return true;
}

bool LauncherIsCurrent(const deployment::Deployment& deployment, const std::string& publishedDigest,
                       const std::string& programPath) {
  const std::string expected = codec::DecodeKeyed(publishedDigest, codec::DecodeText(deployment.versionWord));
  const std::string actual = codec::Md5Hex(codec::Md5OfFile(programPath, codec::kMd5Chunk));
  return expected == actual;
}

}  // namespace brv::account
