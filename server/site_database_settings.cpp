/*
 * Turns the operator's "key = value" text into checked settings. ReadPairs splits the lines and
 * refuses unknown or repeated keys; ParseSiteDatabaseSettings then takes values by key, fills in
 * defaults, reads the password file and checks that the account settings fit together. Problems
 * are thrown as SettingsError, so a caller gets either complete settings or none. No database is
 * contacted here.
 */
#include "server/site_database_settings.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <sstream>

namespace brv::service {
namespace {

std::string Trimmed(const std::string& text) {
  // The "\r" matters for files with Windows line ends, since getline removes only the "\n".
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string ReadWhole(const std::filesystem::path& file, const char* what) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw SettingsError(std::string("cannot read the ") + what + " " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool IsPlainName(const std::string& name, bool dotted) {
  // The loop below would accept a dot at the end, as in "site.", so that is caught here.
  if (name.empty() || name.front() == '.' || name.back() == '.') return false;
  // Starting from a dot treats the first character like the first one after a dot, where a digit
  // is refused. "users2" passes, while "2users", "site.2users" and "site..users" do not.
  char previous = '.';
  for (char c : name) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    const bool digit = c >= '0' && c <= '9';
    if (c == '.' && dotted && previous != '.') {
    } else if (!letter && !(digit && previous != '.')) {
      return false;
    }
    previous = c;
  }
  return true;
}

void RequirePlainName(const std::string& key, const std::string& value, bool dotted) {
  // An empty value means the key was not given; whether it was needed is checked by the caller.
  if (!value.empty() && !IsPlainName(value, dotted)) throw SettingsError(key + " is not a plain SQL name: " + value);
}

std::map<std::string, std::string> ReadPairs(const std::string& text) {
  static const char* const kKeys[] = {"engine", "host", "port", "socket", "database", "user", "password_file",
                                      "account_table", "name_column", "hash_column", "banned_column",
                                      "balance_column", "account_query", "session_table"};
  std::map<std::string, std::string> pairs;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    // Blank and comment lines are counted too, so the number in a message is the line's number in
    // the file.
    ++number;
    line = Trimmed(line);
    // Only a "#" at the start makes a comment; one after a value stays part of that value.
    if (line.empty() || line.front() == '#') continue;
    // Splitting at the first "=" leaves later ones in the value, so an account_query may contain
    // "WHERE name = ?".
    const auto equals = line.find('=');
    if (equals == std::string::npos) throw SettingsError("line " + std::to_string(number) + " is not key = value");
    const std::string key = Trimmed(line.substr(0, equals));
    if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys))
      throw SettingsError("unknown key " + key + " on line " + std::to_string(number));
    if (!pairs.emplace(key, Trimmed(line.substr(equals + 1))).second) throw SettingsError(key + " is given twice");
  }
  return pairs;
}

}  // namespace

SiteDatabaseSettings ParseSiteDatabaseSettings(const std::string& text, const std::filesystem::path& base) {
  auto pairs = ReadPairs(text);
  // A missing key and an empty value look the same from here on: "port =" keeps the default 0.
  const auto take = [&](const std::string& key) { return pairs.count(key) ? pairs[key] : std::string(); };
  SiteDatabaseSettings settings;
  const std::string engine = take("engine");
  if (engine == "postgresql") settings.engine = SiteEngine::PostgreSql;
  else if (engine == "mariadb" || engine == "mysql") settings.engine = SiteEngine::MariaDb;
  else throw SettingsError("engine must be postgresql or mariadb");
  settings.host = take("host");
  settings.socket = take("socket");
  settings.database = take("database");
  settings.user = take("user");
  if (const std::string port = take("port"); !port.empty()) {
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), settings.port);
    // The whole text must be used up, so "5432x" is refused, as is 70000 for its range.
    if (error != std::errc() || end != port.data() + port.size() || settings.port < 1 || settings.port > 65535)
      throw SettingsError("port must be a number from 1 to 65535");
  }
  if (const std::string file = take("password_file"); !file.empty()) {
    // An absolute password_file replaces base when the two are joined. Only line ends are cut from
    // the password, as spaces may belong to it.
    std::string password = ReadWhole(base / file, "password file");
    while (!password.empty() && (password.back() == '\n' || password.back() == '\r')) password.pop_back();
    settings.password = password;
  }
  if (settings.database.empty()) throw SettingsError("database is required");

  settings.accountTable = take("account_table");
  settings.nameColumn = take("name_column");
  settings.hashColumn = take("hash_column");
  settings.bannedColumn = take("banned_column");
  settings.balanceColumn = take("balance_column");
  settings.accountQuery = take("account_query");
  if (!take("session_table").empty()) settings.sessionTable = take("session_table");
  const bool table = !settings.accountTable.empty() || !settings.nameColumn.empty() || !settings.hashColumn.empty() ||
                     !settings.bannedColumn.empty() || !settings.balanceColumn.empty();
  // The two sides are equal when both forms are given or neither is; exactly one of them gets past
  // this line.
  if (table == !settings.accountQuery.empty())
    throw SettingsError("give either account_query or account_table with its columns");
  if (table && (settings.accountTable.empty() || settings.nameColumn.empty() || settings.hashColumn.empty()))
    throw SettingsError("account_table needs name_column and hash_column");
  // Names cannot be sent as parameters and become part of the statement's text, hence the narrow
  // character set. Only the account table may have a dot, for a schema or database in front.
  RequirePlainName("account_table", settings.accountTable, true);
  for (const char* key : {"name_column", "hash_column", "banned_column", "balance_column"})
    RequirePlainName(key, take(key), false);
  // No dot is allowed because MakeSessionTable builds index names by adding a suffix, and
  // PostgreSQL takes no schema in the name of a new index.
  RequirePlainName("session_table", settings.sessionTable, false);
  return settings;
}

SiteDatabaseSettings LoadSiteDatabaseSettings(const std::filesystem::path& file) {
  return ParseSiteDatabaseSettings(ReadWhole(file, "site database settings"), file.parent_path());
}

}  // namespace brv::service
