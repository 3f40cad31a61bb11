#pragma once
// Manifests of the file server, made from the service's data folder: every
// file of a client folder (or of one runtime architecture folder), its path as
// it must lie in the player's data folder ("\" separators, Windows-1251), its
// upper-case MD5, sorted by path, the lines joined with CR LF, wrapped in the
// keyed envelope with the deployment's manifest key.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace brv::tool {

class PublishError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ManifestEntry {
  std::string path;    // Windows-1251, relative to the player's data folder
  std::string digest;  // 32 upper-case hex digits
};

// How the launcher turns this manifest's paths into addresses: the Doduv and
// Doreda updaters escape "#", the others do not, and the runtime's updater
// inserts the architecture folder after every "runtime\".
enum class AddressRule { Plain, HashEscaping, Runtime };

// The rule the launcher uses for a manifest name ("runtime" for the runtime).
AddressRule AddressRuleFor(std::string_view name);

// Every regular file under folder (symbolic links followed only while they
// stay inside servedRoot), with paths prefix + "\" + the path below folder,
// sorted by path. Throws PublishError for a name that the launcher or its
// addresses cannot carry under rule (no Windows-1251 form, a control
// character, "\", "%", "?", "#" where it is not escaped, a further
// "runtime\" in a runtime path), for a link that leaves servedRoot and for a
// link to a folder.
std::vector<ManifestEntry> CollectEntries(const std::filesystem::path& folder, const std::string& prefix,
                                          AddressRule rule, const std::filesystem::path& servedRoot);

// The plain manifest text: path, digest, path, digest... joined with CR LF.
std::string ManifestText(const std::vector<ManifestEntry>& entries);

// Splits a plain manifest text into pairs as the launcher reads it (CR LF,
// CR or LF end a line, a zero byte ends the text, an odd last line is left out).
std::vector<ManifestEntry> ParseManifestText(std::string_view text);

// One manifest written by Publish.
struct PublishedManifest {
  std::string name;  // "rudida", "runtime_x64", ...
  std::size_t files = 0;
};

// Writes dataRoot/manifests/NAME.md5 for each name ("runtime": runtime_x64 and
// runtime_x86 from files/runtime/x64 and files/runtime/x86); no names: every
// folder of dataRoot/files. Each manifest is replaced whole. Throws
// PublishError (a missing folder, a name as above) and std::filesystem errors.
std::vector<PublishedManifest> Publish(const std::filesystem::path& dataRoot, std::vector<std::string> names,
                                       const std::string& manifestKey);

}  // namespace brv::tool
