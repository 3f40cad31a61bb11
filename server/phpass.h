#pragma once
// The portable hashes of the phpass framework ("$P$", and "$H$" as phpBB
// writes them): MD5 of salt and password, then 2^n times MD5 of the digest and
// the password, written in phpass's own base-64 alphabet.
#include <optional>
#include <string>
#include <string_view>

namespace brv::service {

// The hash of password with the setting (prefix, cost letter and salt) of
// hash, or nothing when hash is not a well-formed portable hash.
std::optional<std::string> PhpassHash(std::string_view hash, std::string_view password);

}  // namespace brv::service
