#pragma once
// The remembered password, kept unreadable in the settings file.
//
// On Windows it is protected with the system's per-user data protection
// (CryptProtectData, bound to the user's account): the stored form is
// "brvdp1:" followed by the hexadecimal digits of the protected bytes.
//
// On Linux it is sealed with libsodium's secretbox (XSalsa20-Poly1305) under a random
// 32-byte key that only this user can read: the file "brindlevale/password.key"
// under the user's XDG data folder ($XDG_DATA_HOME when it is an absolute path,
// else ~/.local/share), mode 0600, outside the launcher's data folder, so that
// a copy of the data folder alone does not give the password away. The stored
// form is "brvsb1:" followed by the hexadecimal digits of the nonce and the
// sealed bytes. No function here puts the text it protects into an error.
#include <optional>
#include <string>
#include <string_view>

namespace brv::platform {

// What every stored form starts with ("brvdp1:" on Windows, "brvsb1:" on Linux).
extern const std::string_view kProtectedPrefix;

// Linux: the path of this user's key file.
std::string PasswordKeyPath();

// The stored form of plain (different each time); an empty text stays
// empty. Linux: creates the key file (and its folders, mode 0700) when it is
// missing, and replaces one that is not a key. Throws std::runtime_error when
// the text cannot be protected.
std::string ProtectText(std::string_view plain);

// The plain text of stored when stored is in the stored form and opens for
// this user; std::nullopt otherwise (another form, damaged digits, another
// user's or machine's protection, no key file). Never creates anything.
std::optional<std::string> UnprotectText(std::string_view stored);

}  // namespace brv::platform
