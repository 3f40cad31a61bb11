#pragma once
// Publishing a new launcher in the service's data folder: the files players
// download go into DATA/launcher/ under their own names (served at the
// deployment's download address), then the program itself becomes
// DATA/launcher/brindlevale, whose digest the version script answers. Each
// file is copied beside its place and renamed over it, so the service never
// reads half a file, and the program comes last, so that a launcher told it
// is outdated already finds the new downloads.
#include <filesystem>
#include <string>
#include <vector>

namespace brv::tool {

struct PublishedLauncher {
  std::string digest;                  // Md5Hex of the program, as the version script answers it
  std::vector<std::string> downloads;  // the names the downloads were published under
};

// Throws PublishError for a download whose name a player's browser or the
// service could not carry (only letters, digits, ".", "_" and "-"; no leading
// "."), a name given twice or taken by the program, a missing file or a
// missing launcher folder; std::filesystem errors when copying fails.
PublishedLauncher PublishLauncher(const std::filesystem::path& dataRoot, const std::filesystem::path& program,
                                  const std::vector<std::filesystem::path>& downloads);

}  // namespace brv::tool
