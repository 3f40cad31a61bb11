#pragma once
// A request that the service refuses: the HTTP status it answers with and a
// short plain reason (sent as the body, never containing request data).
#include <stdexcept>
#include <string>

namespace brv::service {

class RequestError : public std::runtime_error {
 public:
  RequestError(int status, const std::string& reason) : std::runtime_error(reason), status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};

inline constexpr int kBadRequest = 400;
inline constexpr int kForbidden = 403;
inline constexpr int kNotFound = 404;
inline constexpr int kPayloadTooLarge = 413;
inline constexpr int kUnavailable = 503;

// The request does not have the shape the launcher gives it.
inline RequestError Malformed(const std::string& why) { return RequestError(kBadRequest, why); }

}  // namespace brv::service
