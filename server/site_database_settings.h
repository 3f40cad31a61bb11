#pragma once
// How the service reaches a site's own accounts, from a settings file the
// operator writes (one "key = value" a line; "#" at the start of a line or
// after a blank starts a comment; docs/operators.md lists the keys): either
// the site's database,
//
//   engine = postgresql            # or mariadb (MySQL too)
//   host = /run/postgresql         # a host name, an address or (PostgreSQL) a socket folder
//   port = 5432
//   socket = /run/mysqld/mysqld.sock   # MariaDB: a socket instead of host and port
//   database = site
//   user = brindlevale
//   password_file = /etc/brindlevale/db-password
//   account_table = users
//   name_column = username
//   hash_column = password_hash
//   banned_column = is_banned      # optional: nobody is banned
//   balance_column = coins         # optional: every balance is 0
//   account_query = SELECT ...     # instead of the table and its columns
//   password_scheme = auto         # or a scheme of password_schemes.h
//   salt_column = salt             # where the scheme keeps its salt apart
//   session_table = brindlevale_sessions
//
// or the site's own check of a name and a password over HTTP:
//
//   account_url = https://example.org/brindlevale-check.php
//
// The file and the password file hold what opens the site's accounts, so
// both must be the service user's alone (no access for group or others), as
// ssh requires of its keys.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace brv::service {

enum class SiteEngine { PostgreSql, MariaDb };

struct SiteDatabaseSettings {
  SiteEngine engine = SiteEngine::PostgreSql;
  std::string host, socket, database, user, password;
  int port = 0;  // 0: the engine's default

  // Either the table and its columns, or one query with one parameter (the
  // name: "$1" for PostgreSQL, "?" for MariaDB) giving the name, the hash,
  // the ban flag and the balance, in that order.
  std::string accountTable, nameColumn, hashColumn, bannedColumn, balanceColumn;
  std::string accountQuery;

  // The service's own table of sessions, made when missing.
  std::string sessionTable = "brindlevale_sessions";

  // The scheme of the stored hashes (password_schemes.h; "auto": told by
  // each hash's prefix) and, for a scheme that keeps its salt apart, the
  // column of the salt (with account_query: the query's fifth column).
  std::string passwordScheme = "auto";
  std::string saltColumn;

  // Set: the site's script checks names and passwords (site_script.h); no
  // database is used then.
  std::string accountUrl;

  bool operator==(const SiteDatabaseSettings&) const = default;
};

class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the settings; password_file is read too. Throws SettingsError for an
// unreadable file, a file that group or others may read or write, an unknown
// key, a missing or contradicting one, an unknown password scheme, an
// account_url that is neither https nor http to a loopback address, or a name
// of a table or column that is not a plain SQL name (letters, digits, "_",
// dots between the parts of a table's name).
SiteDatabaseSettings LoadSiteDatabaseSettings(const std::filesystem::path& file);
// The same from the file's text; a relative password_file is taken from base.
SiteDatabaseSettings ParseSiteDatabaseSettings(const std::string& text, const std::filesystem::path& base);

}  // namespace brv::service
