#pragma once
// The launcher version exchange and comparison.
#include <chrono>
#include <string>

#include "account/service_request.h"
#include "account/window_calls.h"
#include "deployment/deployment.h"
#include "platform/program_file.h"

namespace brv::account {

// Sends the version request word as stored (enciphered), substituted, in the
// field "rawdata" to the version script. On success publishedDigest becomes the
// reply after UnsubstituteText (a KeyedText) and the result is true. On failure
// it shows ScreenNoConnection, publishedDigest becomes the deployment's fallback
// text and the result is false. Throws codec::PacketError when a constant does
// not decipher.
bool RequestLauncherDigest(const deployment::Deployment& deployment, ScreenSwitch& screens, std::string& publishedDigest,
                           std::chrono::milliseconds readTimeout = kVersionReadTimeout);

// True when publishedDigest, decoded with the deciphered request word as key,
// equals the MD5 text of the program file, character for character. Throws
// codec::PacketError when the digest does not decode and std::system_error when
// the program file cannot be read (missing, unreadable, open for writing).
bool LauncherIsCurrent(const deployment::Deployment& deployment, const std::string& publishedDigest,
                       const std::string& programPath = platform::RunningProgramFile());

}  // namespace brv::account
