#pragma once
// PHP's serialize() form of an array whose keys and values are all strings,
// as XenForo 1 keeps a password's hash, salt and digest name:
//   a:3:{s:4:"hash";s:64:"...";s:4:"salt";s:64:"...";s:8:"hashFunc";s:6:"sha256";}
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace brv::service {

// The array's pairs, or nothing for any other text (another type, a length
// that does not fit, a key given twice, bytes after the end).
std::optional<std::map<std::string, std::string>> ParsePhpStringArray(std::string_view text);

}  // namespace brv::service
