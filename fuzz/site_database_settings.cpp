// The site database settings over any text: settings or SettingsError.
// Settings given either name the site's check over HTTP and nothing else,
// or a database and, where a password file is named, carry its first line.
// The target offers one password file, "db-password" (mode 0600) in a
// folder of its own, and leaves out a text that names any other, so that no
// run reads a device or a file of the machine.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/scratch_folder.h"
#include "server/site_database_settings.h"

namespace {

constexpr std::string_view kPasswordFile = "db-password";
constexpr std::string_view kPassword = "secret";

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The value of the line's password_file key, if the line gives that key
// (a comment starts with "#" at the line's start or after a blank).
std::optional<std::string_view> PasswordFileOf(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) line = line.substr(0, i);
  const auto equals = line.find('=');
  if (equals == std::string_view::npos || Trimmed(line.substr(0, equals)) != "password_file") return std::nullopt;
  return Trimmed(line.substr(equals + 1));
}

bool NamesOnlyOurPasswordFile(std::string_view text, bool& names) {
  names = false;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    if (const auto file = PasswordFileOf(text.substr(start, end - start))) {
      if (!file->empty() && *file != kPasswordFile) return false;
      names = names || !file->empty();
    }
    start = end + 1;
  }
  return true;
}

const std::filesystem::path& FolderWithPasswordFile() {
  static const std::filesystem::path folder = [] {
    const std::filesystem::path file = brv::fuzz::ScratchFolder() / kPasswordFile;
    std::ofstream(file) << kPassword << "\r\n";
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    return brv::fuzz::ScratchFolder();
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brv::service;
  const std::string text(brv::fuzz::AsText(data, size));
  bool namesPasswordFile = false;
  if (!NamesOnlyOurPasswordFile(text, namesPasswordFile)) return 0;
  try {
    const SiteDatabaseSettings settings = ParseSiteDatabaseSettings(text, FolderWithPasswordFile());
    if (!settings.accountUrl.empty()) {
      BRV_FUZZ_CHECK(settings.database.empty() && settings.password.empty());
    } else {
      BRV_FUZZ_CHECK(!settings.database.empty());
      BRV_FUZZ_CHECK(settings.password == (namesPasswordFile ? kPassword : ""));
    }
  } catch (const SettingsError&) {
  }
  return 0;
}
