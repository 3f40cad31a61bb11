#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>

#include "codec/cp1251.h"
#include "codec/crypt.h"
#include "deployment/deployment.h"
#include "deployment/deployment_file.h"
#include "tools/publish.h"
#include "tools/publish_launcher.h"
#include "tools/tool_commands.h"

namespace brv::tool {
namespace {

// "--deployment FILE" anywhere among the arguments, and the rest in order.
struct WithDeployment {
  // Empty when the option was not given, which selects the built-in deployment.
  std::optional<std::string> deploymentFile;
  Args rest;
};

// Turns "--deployment d.txt data client" into the file d.txt and the rest "data client". If the
// option is repeated, the last file counts. Any other argument starting with "--" is refused, so a
// mistyped option is not taken for a name.
WithDeployment SplitDeployment(const Args& args) {
  WithDeployment out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--deployment") {
      if (i + 1 == args.size()) throw UsageError("--deployment needs a file");
      // Stepping i here skips the option's value, which is therefore not checked for a leading
      // "--".
      out.deploymentFile = args[++i];
    } else if (args[i].rfind("--", 0) == 0) {
      throw UsageError("unknown option " + args[i]);
    } else {
      out.rest.push_back(args[i]);
    }
  }
  return out;
}

// The plain manifest key: from the deployment file given, else the one the
// launcher was built with.
std::string ManifestKey(const std::optional<std::string>& deploymentFile) {
  const deployment::Deployment deployment = deploymentFile ? deployment::EncipherForPeers(deployment::DeploymentFile::Load(*deploymentFile)) : deployment::BuiltinDeployment();
  return codec::DecodeText(deployment.manifestKey);
}

// The plain download address: from the deployment file given, else the built-in one.
std::string DownloadAddress(const std::optional<std::string>& deploymentFile) {
  const deployment::Deployment deployment = deploymentFile ? deployment::EncipherForPeers(deployment::DeploymentFile::Load(*deploymentFile)) : deployment::BuiltinDeployment();
  std::string address = codec::DecodeText(deployment.downloadLink);
  if (address.empty() || address.back() != '/') address += '/';
  return address;
}

int PublishLauncherCommand(const Args& args) {
  const WithDeployment split = SplitDeployment(args);
  if (split.rest.size() < 2) throw UsageError("publish-launcher needs the data folder and the program");
  // The check above makes the step of two valid; with no further arguments the list is empty.
  const std::vector<std::filesystem::path> downloads(split.rest.begin() + 2, split.rest.end());
  const PublishedLauncher published = PublishLauncher(split.rest[0], split.rest[1], downloads);
  const std::string address = DownloadAddress(split.deploymentFile);
  for (const std::string& name : published.downloads) std::cout << "offered: " << address << name << '\n';
  std::cout << "current launcher: " << published.digest << '\n';
  return 0;
}

int PublishCommand(const Args& args) {
  const WithDeployment split = SplitDeployment(args);
  if (split.rest.empty()) throw UsageError("publish needs the data folder");
  const Args names(split.rest.begin() + 1, split.rest.end());
  // The key is worked out before Publish starts, so a deployment file that cannot be loaded stops
  // the command before Publish is entered.
  for (const PublishedManifest& manifest : Publish(split.rest[0], names, ManifestKey(split.deploymentFile)))
    std::cout << manifest.name << ".md5: " << manifest.files << (manifest.files == 1 ? " file\n" : " files\n");
  return 0;
}

int ManifestCommand(const Args& args) {
  const WithDeployment split = SplitDeployment(args);
  if (split.rest.size() != 1) throw UsageError("manifest takes one file");
  std::ifstream in(split.rest[0], std::ios::binary);
  if (!in) throw PublishError("cannot read " + split.rest[0]);
  // Binary mode keeps the enciphered bytes unchanged. The extra parentheses stop the line from
  // being read as a function declaration.
  const std::string envelope((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The key has to be the one used for publishing, so a manifest published with --deployment is
  // read with the same file.
  for (const ManifestEntry& entry : ParseManifestText(codec::DecodeKeyed(envelope, ManifestKey(split.deploymentFile))))
    std::cout << codec::Cp1251ToUtf8(entry.digest) << "  " << codec::Cp1251ToUtf8(entry.path) << '\n';
  return 0;
}

int DeploymentValueCommand(const Args& args) {
  const deployment::DeploymentFile file = deployment::DeploymentFile::Load(args[0]);
  if (!file.Has(args[1])) throw deployment::DeploymentError("no key " + args[1] + " in " + args[0]);
  for (const std::string& value : file.List(args[1])) std::cout << codec::Cp1251ToUtf8(value) << '\n';
  return 0;
}

// The session in a hand-off file that the launcher wrote: its line end
// dropped, the hand-off substitution undone (target alphabet back to the
// source one), then deciphered.
int DecodeHandOffCommand(const Args& args) {
  const deployment::Deployment peers = deployment::EncipherForPeers(deployment::DeploymentFile::Load(args[0]));
  std::ifstream in(args[1], std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + args[1]);
  std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  while (!content.empty() && (content.back() == '\n' || content.back() == '\r')) content.pop_back();
  const std::string session =
      codec::DecodeText(codec::SubstituteText(content, {peers.handOff.target, peers.handOff.source}));
  std::cout.write(session.data(), static_cast<std::streamsize>(session.size()));
  std::cout.flush();
  return std::cout ? 0 : 1;
}

}  // namespace

const std::vector<Command>& ExtraCommands() {
  static const std::vector<Command> commands = {
      {"publish", "[--deployment FILE] DATA [NAME...]",
       "write DATA/manifests/NAME.md5 for the clients NAME (\"runtime\": runtime_x64 and runtime_x86)\n"
       "      from DATA/files; no NAME: every folder there",
       1, -1, PublishCommand},
      {"publish-launcher", "[--deployment FILE] DATA PROGRAM [DOWNLOAD...]",
       "offer the files DOWNLOAD at the download address (DATA/launcher/NAME), then make PROGRAM\n"
       "      the current launcher (DATA/launcher/brindlevale), whose digest the version script answers",
       2, -1, PublishLauncherCommand},
      {"manifest", "[--deployment FILE] FILE", "decode a manifest and print DIGEST  PATH for each file", 1, 3, ManifestCommand},
      {"deployment-value", "FILE KEY", "print the plain value(s) of KEY in a deployment file, one a line, UTF-8", 2, 2,
       DeploymentValueCommand},
      {"decode-hand-off", "DEPLOYMENT HANDOFF", "print the session in the hand-off file HANDOFF that the launcher wrote",
       2, 2, DecodeHandOffCommand},
  };
  return commands;
}

}  // namespace brv::tool
