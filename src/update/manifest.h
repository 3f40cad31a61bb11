#pragma once
// The update manifest: a keyed envelope around pairs of lines (a path relative to
// the data folder with "\" separators, then the file's upper-case MD5 digest),
// and the addresses from which manifests and files are fetched.
#include <string>
#include <vector>

#include "clients/url_variant.h"
#include "deployment/deployment.h"

namespace brv::update {

// The manifest's address: ManifestBaseUrl + name + ".md5".
std::string ManifestAddress(const deployment::Deployment& deployment, const std::string& name);
// Its local copy: CacheFolder + name + ".md5" (native path).
std::string ManifestCopyPath(const std::string& name);

// Splits a plain manifest text into lines: CR LF, a lone CR or a lone LF end a
// line, a break at the very end adds no empty line, a zero byte ends the text.
std::vector<std::string> SplitManifestLines(const std::string& plain);

// Reads the local copy of manifest name, decodes the envelope with the
// deployment's manifest key and splits it into lines (Windows-1251).
// Throws ProgramEnd when the copy cannot be read, PacketError when the envelope
// is damaged.
std::vector<std::string> LoadManifest(const deployment::Deployment& deployment, const std::string& name);

// True for a manifest path that must not be used: empty, absolute (leading "/"
// or "\"), with a drive ("C:"), or with a ".." component. Such a pair is handled
// like a failed transfer, so nothing is ever written outside the data folder.
bool IsRefusedPath(const std::string& manifestPath);

// The native local path of a manifest path: root (ClientRoot when not given)
// + path, "\" turned into the system's separator (it stays on Windows) and the
// Windows-1251 text into UTF-8.
std::string LocalPathOf(const std::string& manifestPath);
std::string LocalPathOf(const std::string& root, const std::string& manifestPath);

// The download address of a manifest path: FileBaseUrl + the path mapped by
// variant (clients/url_variant.h).
std::string FileUrl(const deployment::Deployment& deployment, const std::string& manifestPath,
                    clients::UrlVariant variant, bool is64Bit = true);

}  // namespace brv::update
