#pragma once
// The remembered password, kept unreadable in the settings file.
//
// It is sealed with libsodium's secretbox (XSalsa20-Poly1305) under a random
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

inline constexpr std::string_view kProtectedPrefix = "brvsb1:";

// The path of this user's key file.
std::string PasswordKeyPath();

// The stored form of plain (a fresh nonce each time); an empty text stays
// empty. Creates the key file (and its folders, mode 0700) when it is missing,
// and replaces one that is not a key. Throws std::runtime_error when no key
// can be read or made.
std::string ProtectText(std::string_view plain);

// The plain text of stored when stored is in the stored form and opens with
// this user's key; std::nullopt otherwise (another form, damaged digits,
// another key, no key file). Never creates anything.
std::optional<std::string> UnprotectText(std::string_view stored);

}  // namespace brv::platform
