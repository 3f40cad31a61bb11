/*
 * Turns a deployment's addresses into the routes the service answers on. Each address is parsed
 * and cut down to its path, with the login script's address as the reference for host and port.
 * The script, prefix and page routes are gathered first and then checked against one another.
 * Failure leaves by exception, so a caller gets complete settings or none.
 */
#include "server/service_settings.h"

#include <set>
#include <stdexcept>

#include "codec/crypt.h"
#include "server/data_folder.h"

namespace brv::service {
namespace {

std::string PathOf(const std::string& address) { return ParseHttpAddress(address).path; }

std::string PrefixOf(const std::string& address) {
  std::string path = PathOf(address);
  // The closing slash keeps a prefix to whole folder names: "/files/" cannot match the start of
  // "/files2/a", as "/files" would.
  if (path.back() != '/') throw std::invalid_argument("a base address must end in '/': " + address);
  return path;
}

}  // namespace

ServiceSettings SettingsFrom(const deployment::Deployment& deployment) {
  using codec::DecodeText;
  ServiceSettings settings;
  const HttpAddress login = ParseHttpAddress(DecodeText(deployment.loginUrl));
  settings.listenHost = login.host;
  settings.listenPort = login.port;
  settings.loginPath = login.path;
  for (const std::string* script : {&deployment.balanceUrl, &deployment.uploadUrl, &deployment.versionUrl}) {
    if (Authority(ParseHttpAddress(DecodeText(*script))) != Authority(login))
      throw std::invalid_argument("the four script addresses must share one host and port");
  }
  settings.balancePath = PathOf(DecodeText(deployment.balanceUrl));
  settings.uploadPath = PathOf(DecodeText(deployment.uploadUrl));
  settings.versionPath = PathOf(DecodeText(deployment.versionUrl));
  settings.manifestPrefix = PrefixOf(DecodeText(deployment.manifestBaseUrl));
  settings.filePrefix = PrefixOf(DecodeText(deployment.fileBaseUrl));
  // This base is parsed as it stands, without DecodeText, unlike the addresses above.
  settings.mirrorPrefix = PrefixOf(deployment.mirrorBaseUrl);

  const std::pair<PageKind, const std::string*> links[] = {{PageKind::Site, &deployment.siteLink},
                                                           {PageKind::Register, &deployment.registerLink},
                                                           {PageKind::Restore, &deployment.badLoginLink},
                                                           {PageKind::Download, &deployment.downloadLink}};
  for (const auto& [kind, link] : links) {
    const HttpAddress address = ParseHttpAddress(DecodeText(*link));
    // A link to another host or port gets no page here, since the service would not be the one
    // asked for it.
    if (Authority(address) == Authority(login)) settings.pages.push_back({kind, address.path});
    // The launcher's routes are set even when the download link points elsewhere. A path "/get"
    // gives the prefix "/get/" and the program's file name below it, while the page itself stays
    // at "/get".
    if (kind == PageKind::Download) {
      const std::string base = address.path.back() == '/' ? address.path : address.path + "/";
      settings.launcherFilePath = base + DataFolder::kLauncherFileName;
      settings.downloadPrefix = base;
    }
  }

  std::set<std::string> exact;
  for (const std::string* path : {&settings.loginPath, &settings.balancePath, &settings.uploadPath, &settings.versionPath})
    if (!exact.insert(*path).second) throw std::invalid_argument("two scripts share the path " + *path);
  // Equal strings collapse in the set, so fewer than four entries means a clash. Nested prefixes
  // such as "/a/" and "/a/b/" count as different.
  const std::set<std::string> prefixes{settings.manifestPrefix, settings.filePrefix, settings.mirrorPrefix,
                                       settings.downloadPrefix};
  if (prefixes.size() != 4) throw std::invalid_argument("the manifest, file and mirror bases and the download address must differ");

  settings.versionWord = DecodeText(deployment.versionWord);
  // The service undoes the launcher's outgoing mapping and makes the mapping
  // that the launcher's incoming one undoes.
  settings.substitutions.fromLauncher = {deployment.outgoing.target, deployment.outgoing.source};
  settings.substitutions.toLauncher = {deployment.incoming.target, deployment.incoming.source};
  return settings;
}

}  // namespace brv::service
