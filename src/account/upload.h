#pragma once
// Skin and cloak upload.
#include <chrono>
#include <string>

#include "account/service_request.h"
#include "account/session.h"
#include "account/window_calls.h"
#include "deployment/deployment.h"
#include "common/host.h"

namespace brv::account {

enum class ImageKind { Skin, Cloak };

// Files this large or larger are refused before anything is sent: the
// service's byte count is a 16-bit value.
inline constexpr std::size_t kUploadSizeLimit = 65536;

// The value of the "data" field: each byte in decimal followed by ":".
std::string ImageDataField(std::string_view bytes);

// Reads the file at filePath (a native path), checks that it is a PNG image of
// the kind's size (skin 64 x 32, cloak 22 x 17) and below kUploadSizeLimit, and
// sends it with the fields user (the stored account name, substituted), type
// ("skin" or "cloak") and data. Every refusal and the success are messages
// through host; a failed request shows ScreenNoConnection instead. Runs on the
// window's thread. Throws codec::PacketError when a constant does not decipher.
void UploadImage(const deployment::Deployment& deployment, Host& host, ScreenSwitch& screens, const Session& session,
                 const std::string& filePath, ImageKind kind,
                 std::chrono::milliseconds readTimeout = kUploadReadTimeout);

}  // namespace brv::account
