/*
 * Turns the operator's settings text into a checked SiteDatabaseSettings. A file is read whole
 * once its mode has been approved, split into a map of known keys, and handed on with the file's
 * folder as the base for a relative password file. An account_url then takes a short path of its
 * own; otherwise the database fields are copied from the map first and the rules between them are
 * checked afterwards. A rule that is not met throws SettingsError, so the caller gets a fully
 * checked struct or none.
 */
#include "server/site_database_settings.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>

#include "server/password_schemes.h"

namespace brv::service {
namespace {

std::string Trimmed(const std::string& text) {
  // "\r" is among the blanks so that a file with Windows line ends reads the same. Text of blanks
  // alone gives an empty string.
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Throws unless only the file's owner may read or write it: it opens the
// site's accounts to whoever reads it.
void RequirePrivate(int fd, const std::filesystem::path& file, const char* what) {
  struct stat info {};
  // Asks the open descriptor, not the path, so the mode belongs to the very file that is read even
  // if the path is replaced meanwhile.
  if (fstat(fd, &info) != 0) throw SettingsError(std::string("cannot read the ") + what + " " + file.string());
  // 077 covers the bits of group and others: 0640 leaves 040 and is refused, 0600 and 0400 leave 0
  // and pass.
  if ((info.st_mode & 077) == 0) return;
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
  throw SettingsError(std::string("the ") + what + " " + file.string() + " may be read by others (mode " + mode +
                      "): make it the service's alone, chmod 600 " + file.string());
}

std::string ReadPrivate(const std::filesystem::path& file, const char* what) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw SettingsError(std::string("cannot read the ") + what + " " + file.string() + ": " + std::strerror(errno));
  // Closes the descriptor on every way out, the throws below included. It points at fd, which is
  // declared first and so outlives it.
  const std::unique_ptr<const int, void (*)(const int*)> closer(&fd, [](const int* open) { close(*open); });
  RequirePrivate(fd, file, what);
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) != 0;) {
    if (got < 0) throw SettingsError(std::string("cannot read the ") + what + " " + file.string());
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

// The line without its comment: "#" at its start or after a blank.
std::string WithoutComment(const std::string& line) {
  // There is no quoting: "/etc/a#b" stays whole, but "site # main" is cut to "site ", whose last
  // blank ReadPairs trims. A value can therefore not hold a "#" after a blank, not even in
  // account_query.
  for (std::size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
  return line;
}

// https anywhere; plain http only to this machine, where nobody can listen in.
bool UsableAccountUrl(const std::string& url) {
  if (url.rfind("https://", 0) == 0) return url.size() > 8;
  if (url.rfind("http://", 0) != 0) return false;
  const std::string rest = url.substr(7);
  std::string host = rest.substr(0, rest.find_first_of("/?#"));
  if (host.find('@') != std::string::npos) return false;
  if (!host.empty() && host.front() == '[') {
    // An IPv6 address has colons of its own, so the brackets mark its end: "[::1]:8080" has "]" at
    // 4, and 3 characters from 1 give "::1".
    host = host.substr(1, host.find(']') - 1);
  } else {
    host = host.substr(0, host.find(':'));
  }
  in_addr v4{};
  in6_addr v6{};
  if (host == "localhost") return true;
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

bool IsPlainName(const std::string& name, bool dotted) {
  if (name.empty() || name.front() == '.' || name.back() == '.') return false;
  // Starts as a dot so that the first character counts as the start of a part, where a digit is
  // refused: "site.users2" passes when dotted, "2users" and "site.2users" do not.
  char previous = '.';
  for (char c : name) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    const bool digit = c >= '0' && c <= '9';
    // Accepts one dot between two parts. A second dot in a row, or a dot where none is allowed,
    // falls to the next branch and fails there.
    if (c == '.' && dotted && previous != '.') {
    } else if (!letter && !(digit && previous != '.')) {
      return false;
    }
    previous = c;
  }
  return true;
}

void RequirePlainName(const std::string& key, const std::string& value, bool dotted) {
  // An empty value passes, since optional names may be left out; the parser checks separately for
  // those it requires.
  if (!value.empty() && !IsPlainName(value, dotted)) throw SettingsError(key + " is not a plain SQL name: " + value);
}

std::map<std::string, std::string> ReadPairs(const std::string& text) {
  // A key the parser takes must be listed here too, or a file that uses it is refused as having an
  // unknown key.
  static const char* const kKeys[] = {"engine", "host", "port", "socket", "database", "user", "password_file",
                                      "account_table", "name_column", "hash_column", "banned_column",
                                      "balance_column", "account_query", "session_table", "password_scheme",
                                      "salt_column", "account_url"};
  std::map<std::string, std::string> pairs;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    // Counted before blank and comment lines are skipped, so that messages give the line as an
    // editor shows it.
    ++number;
    line = Trimmed(WithoutComment(line));
    if (line.empty()) continue;
    // Only the first "=" divides, so "account_query = SELECT a FROM t WHERE n = $1" keeps its
    // second one in the value.
    const auto equals = line.find('=');
    if (equals == std::string::npos) throw SettingsError("line " + std::to_string(number) + " is not key = value");
    const std::string key = Trimmed(line.substr(0, equals));
    if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys))
      throw SettingsError("unknown key " + key + " on line " + std::to_string(number));
    // A key with nothing after its "=" is stored as an empty string, and still counts when the key
    // is given again.
    if (!pairs.emplace(key, Trimmed(line.substr(equals + 1))).second) throw SettingsError(key + " is given twice");
  }
  return pairs;
}

// The site's own check over HTTP: its address and nothing of a database.
SiteDatabaseSettings AccountUrlSettings(const std::map<std::string, std::string>& pairs) {
  SiteDatabaseSettings settings;
  settings.accountUrl = pairs.at("account_url");
  if (!UsableAccountUrl(settings.accountUrl))
    throw SettingsError("account_url must be https, or http to a loopback address: " + settings.accountUrl);
  // Looks at the keys alone, so even another key with an empty value is refused.
  for (const auto& [key, value] : pairs)
    if (key != "account_url") throw SettingsError("account_url takes no other key, but " + key + " is given");
  return settings;
}

void CheckPasswordScheme(const SiteDatabaseSettings& settings) {
  if (!KnownSchemeName(settings.passwordScheme))
    throw SettingsError("unknown password_scheme " + settings.passwordScheme);
  const PasswordScheme* scheme = PasswordSchemeNamed(settings.passwordScheme);
  // Without a scheme object the salt counts as not apart, and a salt_column is then refused below.
  const bool saltApart = scheme && scheme->salt != SaltPlace::InHash;
  const bool query = !settings.accountQuery.empty();
  if (!settings.saltColumn.empty() && query)
    throw SettingsError("with account_query, the salt is the query's fifth column, not salt_column");
  if (!settings.saltColumn.empty() && !saltApart)
    throw SettingsError("salt_column is only for a password_scheme that keeps its salt apart");
  // Only a salt in a column must be named. With account_query this check is passed over, because
  // the salt comes with the query's row.
  if (!query && settings.saltColumn.empty() && scheme && scheme->salt == SaltPlace::Column)
    throw SettingsError("password_scheme " + settings.passwordScheme + " keeps its salt apart: name its salt_column");
}

}  // namespace

SiteDatabaseSettings ParseSiteDatabaseSettings(const std::string& text, const std::filesystem::path& base) {
  auto pairs = ReadPairs(text);
  // Comes before the engine is looked at, which an account_url file does not have. An empty
  // account_url also goes this way and fails the address check.
  if (pairs.count("account_url")) return AccountUrlSettings(pairs);
  // Makes a missing key and an empty one the same. The count keeps pairs[key] from adding entries.
  const auto take = [&](const std::string& key) { return pairs.count(key) ? pairs[key] : std::string(); };
  SiteDatabaseSettings settings;
  const std::string engine = take("engine");
  if (engine == "postgresql") settings.engine = SiteEngine::PostgreSql;
  else if (engine == "mariadb" || engine == "mysql") settings.engine = SiteEngine::MariaDb;
  else throw SettingsError("engine must be postgresql or mariadb, or account_url given instead");
  settings.host = take("host");
  settings.socket = take("socket");
  settings.database = take("database");
  settings.user = take("user");
  if (const std::string port = take("port"); !port.empty()) {
    // The end must be reached as well, or "5432x" would pass as 5432. A number too large for an
    // int comes back as an error; without a port the field stays 0.
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), settings.port);
    if (error != std::errc() || end != port.data() + port.size() || settings.port < 1 || settings.port > 65535)
      throw SettingsError("port must be a number from 1 to 65535");
  }
  if (const std::string file = take("password_file"); !file.empty()) {
    // An absolute password_file replaces base altogether. Only line ends at the password's tail
    // are dropped; blanks count as part of it.
    std::string password = ReadPrivate(base / file, "password file");
    while (!password.empty() && (password.back() == '\n' || password.back() == '\r')) password.pop_back();
    settings.password = password;
  }
  if (settings.database.empty()) throw SettingsError("database is required");

  settings.accountTable = take("account_table");
  settings.nameColumn = take("name_column");
  settings.hashColumn = take("hash_column");
  settings.bannedColumn = take("banned_column");
  settings.balanceColumn = take("balance_column");
  settings.saltColumn = take("salt_column");
  settings.accountQuery = take("account_query");
  // Assigned only when given, so that the struct's defaults for this and the scheme survive.
  if (!take("session_table").empty()) settings.sessionTable = take("session_table");
  if (!take("password_scheme").empty()) settings.passwordScheme = take("password_scheme");
  const bool table = !settings.accountTable.empty() || !settings.nameColumn.empty() || !settings.hashColumn.empty() ||
                     !settings.bannedColumn.empty() || !settings.balanceColumn.empty();
  // True on both sides means both forms were given, false on both means neither; each is an error.
  if (table == !settings.accountQuery.empty())
    throw SettingsError("give either account_query or account_table with its columns");
  if (table && (settings.accountTable.empty() || settings.nameColumn.empty() || settings.hashColumn.empty()))
    throw SettingsError("account_table needs name_column and hash_column");
  // Values can be bound as parameters but names become part of the statement's text, hence the
  // narrow alphabet. Only the account table may have dots, as in "site.users".
  RequirePlainName("account_table", settings.accountTable, true);
  for (const char* key : {"name_column", "hash_column", "banned_column", "balance_column", "salt_column"})
    RequirePlainName(key, take(key), false);
  RequirePlainName("session_table", settings.sessionTable, false);
  CheckPasswordScheme(settings);
  return settings;
}

SiteDatabaseSettings LoadSiteDatabaseSettings(const std::filesystem::path& file) {
  return ParseSiteDatabaseSettings(ReadPrivate(file, "site settings file"), file.parent_path());
}

}  // namespace brv::service
