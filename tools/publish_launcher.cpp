/*
 * Copies a launcher release into the data folder's launcher directory. All names and sources are
 * checked before the first copy, so a bad argument changes nothing there. Each copy is then made
 * under a temporary name and renamed into place, with the program last.
 */
#include "tools/publish_launcher.h"

#include <unistd.h>

#include <cctype>
#include <set>

#include "codec/md5.h"
#include "tools/publish.h"

namespace brv::tool {
namespace fs = std::filesystem;
namespace {

constexpr const char* kProgramName = "brindlevale";

bool IsOfferableName(const std::string& name) {
  if (name.empty() || name.front() == '.') return false;
  for (unsigned char c : name)
    if (!std::isalnum(c) && c != '.' && c != '_' && c != '-') return false;
  return true;
}

// Copies source to folder/name through a hidden temporary name in folder.
void ReplaceWithCopy(const fs::path& source, const fs::path& folder, const std::string& name) {
  // The leading dot keeps this name apart from published ones, since IsOfferableName refuses it;
  // the process id separates concurrent runs.
  const fs::path temporary = folder / ("." + name + ".publishing." + std::to_string(getpid()));
  try {
    fs::copy_file(source, temporary, fs::copy_options::overwrite_existing);
    // Sets the mode to 0644 whatever the source had, before the file appears under its final name.
    fs::permissions(temporary, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                   fs::perms::others_read);
    fs::rename(temporary, folder / name);
  } catch (...) {
    // The error_code overload does not throw, so a failed removal cannot replace the error being
    // rethrown.
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw;
  }
}

}  // namespace

PublishedLauncher PublishLauncher(const fs::path& dataRoot, const fs::path& program,
                                  const std::vector<fs::path>& downloads) {
  const fs::path folder = dataRoot / "launcher";
  if (!fs::is_directory(folder)) throw PublishError("no folder " + folder.string());
  PublishedLauncher published;
  // Starts with the program's own name, so a download called "brindlevale" is refused as a
  // duplicate.
  std::set<std::string> names{kProgramName};
  for (const fs::path& download : downloads) {
    const std::string name = download.filename().string();
    if (!IsOfferableName(name)) throw PublishError("a download's name may hold only letters, digits, '.', '_' and '-': " + name);
    if (!names.insert(name).second) throw PublishError("two downloads named " + name);
    if (!fs::is_regular_file(download)) throw PublishError("no file " + download.string());
  }
  if (!fs::is_regular_file(program)) throw PublishError("no file " + program.string());

  for (const fs::path& download : downloads) {
    ReplaceWithCopy(download, folder, download.filename().string());
    published.downloads.push_back(download.filename().string());
  }
  ReplaceWithCopy(program, folder, kProgramName);
  // Hashes the published copy rather than the source, so the digest describes the file in the
  // folder.
  published.digest = codec::Md5Hex(codec::Md5OfFile((folder / kProgramName).string(), codec::kMd5Chunk));
  return published;
}

}  // namespace brv::tool
