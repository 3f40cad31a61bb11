/*
 * Turns client folders into keyed manifests. Publish picks the names and their address rules,
 * CollectEntries walks a folder and pairs each file's manifest path with its MD5, and ManifestText
 * joins the pairs before they are encoded and written. Names are checked while the paths are
 * built, so a refused name stops the work before that manifest is touched. ParseManifestText does
 * the reverse of ManifestText.
 */
#include "tools/publish.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "codec/cp1251.h"
#include "codec/crypt.h"
#include "codec/md5.h"

namespace brv::tool {
namespace fs = std::filesystem;

namespace {

constexpr const char* kArchitectures[] = {"x64", "x86"};

// Both paths are resolved through their links first, which needs them to exist: canonical throws
// for a dangling link.
bool Inside(const fs::path& path, const fs::path& root) {
  const fs::path canonicalRoot = fs::canonical(root);
  const fs::path canonical = fs::canonical(path);
  // Compares whole path components, not characters, so /data/files2 does not count as inside
  // /data/files.
  const auto [rootEnd, pathAt] = std::mismatch(canonicalRoot.begin(), canonicalRoot.end(), canonical.begin(), canonical.end());
  return rootEnd == canonicalRoot.end();
}

// The Windows-1251 form of one file or folder name as the manifest carries it.
std::string ManifestName(const fs::path& name, AddressRule rule) {
  // The round trip below shows whether the conversion lost anything: a name that does not come
  // back unchanged cannot be carried by the manifest.
  const std::string utf8 = name.string();
  const std::string text = codec::Utf8ToCp1251(utf8);
  const auto refuse = [&](const std::string& why) { return PublishError(utf8 + ": " + why); };
  if (codec::Cp1251ToUtf8(text) != utf8) throw refuse("the name has no Windows-1251 form");
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) throw refuse("the name holds a control character");
    if (c == '\\') throw refuse("the name holds '\\', the manifest's separator");
    if (c == '%' || c == '?') throw refuse("the name holds a character the file address cannot carry");
    if (c == '#' && rule != AddressRule::HashEscaping) throw refuse("the name holds '#', which this client's addresses do not escape");
  }
  return text;
}

std::string ManifestPath(const fs::path& relative, const std::string& prefix, AddressRule rule) {
  std::string path = prefix;
  // With prefix "rudida", the file a/b.txt becomes "rudida\a\b.txt". For the runtime the search
  // below starts at 1 to pass over the leading folder: in "runtime\x\runtime\b" it finds the
  // second one at 10 and refuses the path.
  for (const fs::path& part : relative) path += "\\" + ManifestName(part, rule);
  // The runtime's updater inserts the architecture after every "runtime\",
  // so only the leading one may be there.
  if (rule == AddressRule::Runtime && path.find("runtime\\", 1) != std::string::npos)
    throw PublishError(relative.string() + ": a runtime path may hold \"runtime\\\" only at its start");
  return path;
}

void WriteWhole(const fs::path& target, const std::string& bytes) {
  const fs::path temporary = target.string() + ".new";
  {
    // The inner block closes the stream before the rename, so the target is replaced by a complete
    // file.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) throw PublishError("cannot write " + temporary.string());
  }
  fs::rename(temporary, target);
}

void PublishOne(const fs::path& folder, const std::string& prefix, AddressRule rule, const fs::path& dataRoot,
                const std::string& manifestName, const std::string& key, std::vector<PublishedManifest>& published) {
  // Collected in full before anything is written; a throw here leaves the previous manifest in
  // place.
  const auto entries = CollectEntries(folder, prefix, rule, dataRoot / "files");
  fs::create_directories(dataRoot / "manifests");
  WriteWhole(dataRoot / "manifests" / (manifestName + ".md5"), codec::EncodeKeyed(ManifestText(entries), key));
  published.push_back({manifestName, entries.size()});
}

}  // namespace

AddressRule AddressRuleFor(std::string_view name) {
  if (name == "runtime") return AddressRule::Runtime;
  if (name == "doduv" || name == "doreda") return AddressRule::HashEscaping;
  return AddressRule::Plain;
}

std::vector<ManifestEntry> CollectEntries(const fs::path& folder, const std::string& prefix, AddressRule rule,
                                          const fs::path& servedRoot) {
  if (!fs::is_directory(folder)) throw PublishError("no folder " + folder.string());
  std::vector<ManifestEntry> entries;
  // The iterator does not descend into linked folders by default, so a link to a folder would be
  // silently left out if it were not refused below.
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
    const fs::directory_entry& entry = *it;
    if (entry.is_symlink()) {
      if (!Inside(entry.path(), servedRoot)) throw PublishError(entry.path().string() + ": the link leads out of " + servedRoot.string());
      if (entry.is_directory()) throw PublishError(entry.path().string() + ": a link to a folder is not published");
    }
    // Folders get no entry of their own, so an empty folder leaves no trace in the manifest.
    if (!entry.is_regular_file()) continue;
    const std::string digest = codec::Md5Hex(codec::Md5OfFile(entry.path().string(), codec::kMd5Chunk));
    // The relative path is worked out from the text alone, so a linked file is listed under the
    // link's name while its digest comes from the target's contents.
    entries.push_back({ManifestPath(entry.path().lexically_relative(folder), prefix, rule), digest});
  }
  // Directory order is unspecified; sorting makes the same files give the same manifest text.
  std::sort(entries.begin(), entries.end(), [](const ManifestEntry& a, const ManifestEntry& b) { return a.path < b.path; });
  return entries;
}

std::string ManifestText(const std::vector<ManifestEntry>& entries) {
  std::string text;
  for (const ManifestEntry& entry : entries) {
    // The separator goes between lines and not after the last: two entries make four lines and
    // three CR LF.
    if (!text.empty()) text += "\r\n";
    text += entry.path + "\r\n" + entry.digest;
  }
  return text;
}

std::vector<ManifestEntry> ParseManifestText(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    lines.emplace_back(text.substr(start, end - start));
    if (end == text.size()) break;
    // CR LF counts as one line end. In "a\r\nb" the CR is at 1, start becomes 2, and the LF found
    // there moves it to 3, where "b" begins.
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  std::vector<ManifestEntry> entries;
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) entries.push_back({lines[i], lines[i + 1]});
  return entries;
}

std::vector<PublishedManifest> Publish(const fs::path& dataRoot, std::vector<std::string> names, const std::string& manifestKey) {
  const fs::path files = dataRoot / "files";
  if (!fs::is_directory(files)) throw PublishError("no folder " + files.string());
  if (names.empty()) {
    for (const auto& entry : fs::directory_iterator(files))
      if (entry.is_directory()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
  }
  std::vector<PublishedManifest> published;
  for (const std::string& name : names) {
    // The name becomes part of both the source folder and the manifest's file name, so it must be
    // a single path component.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..")
      throw PublishError("not a client name: " + name);
    if (AddressRuleFor(name) != AddressRule::Runtime) {
      PublishOne(files / name, ManifestName(name, AddressRuleFor(name)), AddressRuleFor(name), dataRoot, name, manifestKey, published);
      continue;
    }
    // Both architectures use the prefix "runtime", so the architecture shows in the manifest's
    // name and not in its paths.
    for (const char* architecture : kArchitectures)
      PublishOne(files / "runtime" / architecture, "runtime", AddressRule::Runtime, dataRoot,
                 std::string("runtime_") + architecture, manifestKey, published);
  }
  return published;
}

}  // namespace brv::tool
