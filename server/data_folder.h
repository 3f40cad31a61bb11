#pragma once
// The service's data folder:
//   accounts.sqlite            accounts and login sessions
//   manifests/NAME.md5         manifests, served at the manifest base address
//   files/CLIENT/...           each client's files as they lie in the player's data folder
//   files/runtime/x64/...      the Java runtime, once per architecture
//   files/runtime/x86/...
//   mirror/CLIENT/...          option files fetched at a game start (options.txt, ...)
//   launcher/brindlevale       the current launcher program (its digest answers the version script)
//   launcher/NAME              the files players download (installer, zip), at the download address
//   skins/NAME.png, cloaks/NAME.png   uploaded pictures
// The account database and the pictures are readable by the service's user
// alone (0600 files in 0700 folders); a picture folder that the operator
// opens to its group (group read and execute, say 2750) gets pictures its
// group may read (0640).
#include <filesystem>
#include <string>
#include <vector>

namespace brv::service {

class DataFolder {
 public:
  explicit DataFolder(std::filesystem::path root) : root_(std::move(root)) {}

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path Database() const { return root_ / "accounts.sqlite"; }
  std::filesystem::path Manifests() const { return root_ / "manifests"; }
  std::filesystem::path Files() const { return root_ / "files"; }
  std::filesystem::path Mirror() const { return root_ / "mirror"; }
  std::filesystem::path LauncherFolder() const { return root_ / "launcher"; }
  std::filesystem::path LauncherProgram() const { return LauncherFolder() / kLauncherFileName; }
  std::filesystem::path Skins() const { return root_ / "skins"; }
  std::filesystem::path Cloaks() const { return root_ / "cloaks"; }

  // The names of the regular files in the launcher folder other than the
  // program, sorted; hidden names (a publication in progress) left out.
  std::vector<std::string> Downloads() const;

  // Creates the root and every folder above that is missing; the picture
  // folders 0700. Throws std::filesystem::filesystem_error.
  void Create() const;

  static constexpr const char* kLauncherFileName = "brindlevale";

 private:
  std::filesystem::path root_;
};

// Creates folder 0700 when it is missing (its parents as usual); an existing
// one keeps its mode. Throws std::filesystem::filesystem_error.
void CreatePrivateFolder(const std::filesystem::path& folder);

}  // namespace brv::service
