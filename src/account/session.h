#pragma once
// The two values of a successful login.
#include <string>

namespace brv::account {

// SessionId and AccountName, each held only in the packet form that
// codec::EncodePacket makes of it (a fresh key each time); whoever needs a
// value deciphers it with codec::DecodeText at the moment of use. Empty before
// a login and after a failed one. Written by the login thread before it asks
// the window to show the menu, read by the window's thread only after that.
struct Session {
  std::string sessionId;
  std::string accountName;
};

}  // namespace brv::account
