#pragma once
// One HTTP form post to one of the web service's four scripts.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "account/form_encoding.h"

namespace brv::account {

// The read time-outs of the four exchanges.
inline constexpr std::chrono::milliseconds kLoginReadTimeout{5000};
inline constexpr std::chrono::milliseconds kBalanceReadTimeout{2000};
inline constexpr std::chrono::milliseconds kUploadReadTimeout{6000};
inline constexpr std::chrono::milliseconds kVersionReadTimeout{2000};

// The most a reply may hold. The scripts answer with a few bytes to a few
// hundred; a larger reply is a failed request, so that no server can make the
// launcher hold more than this in memory.
inline constexpr std::size_t kMaxReplyBytes = 1024 * 1024;

// Posts the fields, in order, as "application/x-www-form-urlencoded" (see
// EncodeFormBody) to the deciphered scriptAddress (an EncipheredText) with a
// client of its own, and gives the reply body byte for byte. Fails (no value)
// on any error: no connection, a failed name lookup, readTimeout passing with no
// byte moving once connected, a broken connection, any status but 2xx (a
// redirect is not followed), a reply of more than kMaxReplyBytes. Only http and https; certificates are checked; the
// user's proxy is used as platform::HttpClient says. Nothing is retried. Throws codec::PacketError when the address
// does not decipher.
std::optional<std::string> ServiceRequest(const std::string& scriptAddress, const std::vector<FormField>& fields,
                                          std::chrono::milliseconds readTimeout);

}  // namespace brv::account
