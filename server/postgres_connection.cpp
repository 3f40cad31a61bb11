// SqlConnection over libpq: PQexecParams with text parameters, binary ones for
// BYTEA; results in text form (BYTEA unescaped).
#include <libpq-fe.h>

#include "server/accounts.h"
#include "server/sql_connection.h"

namespace brv::service {
namespace {

// Holds one libpq connection from constructor to destructor. Run sends a statement and its
// parameters in a single call and copies the result into rows through Value; a failed statement
// throws StoreError with libpq's message.
class PostgresConnection : public SqlConnection {
 public:
  explicit PostgresConnection(const SiteDatabaseSettings& settings) {
    // Port 0 means none was set; it becomes an empty text, which the loop below leaves out.
    const std::string port = settings.port ? std::to_string(settings.port) : "";
    const std::string timeout = std::to_string(kSqlTimeoutSeconds);
    // The server takes this limit in milliseconds, hence the factor of 1000.
    const std::string options = "-c statement_timeout=" + std::to_string(kSqlTimeoutSeconds * 1000);
    // Keys and values are matched by position, so a new key needs its value at the same place
    // below. The null key ends the loop.
    const char* keys[] = {"host", "port", "dbname", "user", "password", "connect_timeout", "client_encoding",
                          "options", "application_name", nullptr};
    // A PostgreSQL socket is given by its folder, as a host.
    const std::string& host = settings.host.empty() ? settings.socket : settings.host;
    const char* values[] = {host.c_str(), port.c_str(), settings.database.c_str(), settings.user.c_str(),
                            settings.password.c_str(), timeout.c_str(), "UTF8", options.c_str(), "brindlevale-service",
                            nullptr};
    // Empty values are left out, so libpq's defaults apply.
    std::vector<const char*> givenKeys, givenValues;
    for (int i = 0; keys[i]; ++i) {
      if (*values[i] == '\0') continue;
      givenKeys.push_back(keys[i]);
      givenValues.push_back(values[i]);
    }
    givenKeys.push_back(nullptr);
    givenValues.push_back(nullptr);
    connection_ = PQconnectdbParams(givenKeys.data(), givenValues.data(), 0);
    if (!connection_ || PQstatus(connection_) != CONNECTION_OK) {
      // The message belongs to the connection and must be copied before PQfinish frees it.
      // PQfinish accepts a null connection.
      const std::string why = connection_ ? PQerrorMessage(connection_) : "out of memory";
      PQfinish(connection_);
      throw StoreError("cannot reach the site database: " + why);
    }
    // Notices ("the table exists already") are not the service's log.
    PQsetNoticeProcessor(connection_, [](void*, const char*) {}, nullptr);
  }
  ~PostgresConnection() override { PQfinish(connection_); }

  std::vector<SqlRow> Run(const std::string& sql, const std::vector<SqlValue>& values) override {
    std::vector<const char*> data;
    std::vector<int> lengths, formats;
    for (const SqlValue& value : values) {
      // These pointers lead into values, which must stay unchanged until the call returns. An
      // empty value is sent as an empty text, not as NULL, since c_str() does not return null.
      data.push_back(value.bytes.c_str());
      // libpq uses the length for binary parameters only; a text one ends at its first zero byte.
      lengths.push_back(static_cast<int>(value.bytes.size()));
      formats.push_back(value.binary ? 1 : 0);
    }
    // The null type list lets the server infer each parameter's type, and the final 0 asks for
    // results as text.
    PGresult* result = PQexecParams(connection_, sql.c_str(), static_cast<int>(values.size()), nullptr, data.data(),
                                    lengths.data(), formats.data(), 0);
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    // A statement without a result set reports PGRES_COMMAND_OK and has no tuples, so it returns
    // an empty list.
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
      const std::string why = PQerrorMessage(connection_);
      PQclear(result);
      throw StoreError("site database: " + why);
    }
    std::vector<SqlRow> rows;
    for (int row = 0; row < PQntuples(result); ++row) {
      SqlRow fields;
      for (int column = 0; column < PQnfields(result); ++column) fields.push_back(Value(result, row, column));
      rows.push_back(std::move(fields));
    }
    PQclear(result);
    return rows;
  }

  bool Alive() const override { return PQstatus(connection_) == CONNECTION_OK && IdleSocketQuiet(PQsocket(connection_)); }

  // PostgreSQL counts parameters from 1, so "$1" stands for values[0].
  std::string Placeholder(int number) const override { return "$" + std::to_string(number); }

  std::string Quoted(const std::string& name) const override {
    std::string out;
    std::size_t start = 0;
    while (true) {
      const std::size_t dot = name.find('.', start);
      // Each part between dots is quoted alone: site.users becomes "site"."users". For the last
      // part dot is npos, and substr cuts the oversized count at the name's end.
      out += '"' + name.substr(start, dot - start) + '"';
      if (dot == std::string::npos) return out;
      out += '.';
      start = dot + 1;
    }
  }

 private:
  static constexpr unsigned kByteaType = 17;

  static std::optional<std::string> Value(PGresult* result, int row, int column) {
    // This is tested first because PQgetvalue returns an empty text for NULL, which would look
    // like an empty value.
    if (PQgetisnull(result, row, column)) return std::nullopt;
    const char* text = PQgetvalue(result, row, column);
    if (PQftype(result, column) != kByteaType) return std::string(text, static_cast<std::size_t>(PQgetlength(result, row, column)));
    std::size_t size = 0;
    unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
    if (!bytes) throw StoreError("site database: a BYTEA value cannot be read");
    // The size is passed on because the bytes may contain zeros. They are copied before libpq's
    // buffer is freed.
    std::string out(reinterpret_cast<const char*>(bytes), size);
    PQfreemem(bytes);
    return out;
  }

  PGconn* connection_ = nullptr;
};

}  // namespace

std::unique_ptr<SqlConnection> ConnectPostgreSql(const SiteDatabaseSettings& settings) {
  return std::make_unique<PostgresConnection>(settings);
}

}  // namespace brv::service
