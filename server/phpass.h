#pragma once
// The portable hashes of the phpass framework ("$P$", and "$H$" as phpBB
// writes them) and Drupal 7's form of the same layout ("$S$"): a digest of
// salt and password, then 2^n times a digest of the digest and the password,
// written in phpass's own base-64 alphabet after the setting (prefix, cost
// letter and eight salt characters). phpass uses MD5, Drupal 7 SHA-512 and
// keeps the first 55 characters.
#include <optional>
#include <string>
#include <string_view>

namespace brv::service {

// The hash of password with the setting of hash, or nothing when hash is not
// a well-formed hash of the kind.
std::optional<std::string> PhpassHash(std::string_view hash, std::string_view password);
std::optional<std::string> DrupalHash(std::string_view hash, std::string_view password);

}  // namespace brv::service
