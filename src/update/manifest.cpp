#include "update/manifest.h"

#include <system_error>

#include "codec/cp1251.h"
#include "common/host.h"
#include "platform/file_system.h"
#include "platform/whole_file.h"
#include "storage/paths.h"

namespace brv::update {
namespace {

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text: "runtime\x64\" contains "runtime\" again and
  // would otherwise grow without end. from must not be empty.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace

std::string ManifestAddress(const deployment::Deployment& deployment, const std::string& name) {
  return codec::DecodeText(deployment.manifestBaseUrl) + name + ".md5";
}

std::string ManifestCopyPath(const std::string& name) { return storage::CacheFolder() + name + ".md5"; }

std::vector<std::string> SplitManifestLines(const std::string& plain) {
  std::vector<std::string> lines;
  const std::size_t end = std::min(plain.find('\0'), plain.size());
  std::size_t start = 0;
  for (std::size_t i = 0; i < end; ++i) {
    if (plain[i] != '\r' && plain[i] != '\n') continue;
    lines.push_back(plain.substr(start, i - start));
    // Skips the LF of a CR LF pair: "a\r\nb" gives "a" and "b". An extra empty line would shift
    // the pairs of path and digest.
    if (plain[i] == '\r' && i + 1 < end && plain[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < end) lines.push_back(plain.substr(start, end - start));
  return lines;
}

std::vector<std::string> LoadManifest(const deployment::Deployment& deployment, const std::string& name) {
  // A copy that cannot be opened or read to its end ends the launcher: a
  // shortened envelope must never pass for a manifest.
  std::string envelope;
  try {
    envelope = platform::ReadWholeFile(ManifestCopyPath(name));
  } catch (const std::system_error&) {
    throw ProgramEnd();
  }
  const std::string plain = codec::DecodeKeyed(envelope, codec::DecodeText(deployment.manifestKey));
  return SplitManifestLines(plain);
}

bool IsRefusedPath(const std::string& manifestPath) {
  if (manifestPath.empty()) return true;
  if (manifestPath.front() == '\\' || manifestPath.front() == '/') return true;
  if (manifestPath.size() >= 2 && manifestPath[1] == ':') return true;
  std::size_t start = 0;
  // Looks at whole components: "a\..\b" gives "a", then ".." at 2 to 4 and is refused, while
  // "a..b" passes. After the last component start is size + 1, which ends the loop.
  while (start <= manifestPath.size()) {
    const std::size_t end = std::min(manifestPath.find_first_of("\\/", start), manifestPath.size());
    if (manifestPath.compare(start, end - start, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

std::string LocalPathOf(const std::string& manifestPath) { return LocalPathOf(storage::ClientRoot(), manifestPath); }

std::string LocalPathOf(const std::string& root, const std::string& manifestPath) {
  std::string path = codec::Cp1251ToUtf8(manifestPath);
  for (char& c : path)
    if (c == '\\') c = platform::PathSeparator();
  return root + path;
}

std::string FileUrl(const deployment::Deployment& deployment, const std::string& manifestPath,
                    clients::UrlVariant variant, bool is64Bit) {
  std::string path = manifestPath;
  if (variant == clients::UrlVariant::Runtime)
    path = ReplaceAll(path, "runtime\\", is64Bit ? "runtime\\x64\\" : "runtime\\x86\\");
  path = ReplaceAll(ReplaceAll(path, "\\", "/"), " ", "%20");
  if (variant == clients::UrlVariant::HashEscaping) path = ReplaceAll(path, "#", "%23");
  return codec::DecodeText(deployment.fileBaseUrl) + path;
}

}  // namespace brv::update
