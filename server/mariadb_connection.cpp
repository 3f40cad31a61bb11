// SqlConnection over MariaDB Connector/C: server-side prepared statements
// (mysql_stmt_*), every parameter and result column bound as bytes. Results
// are small (one account, one session), so each is taken whole.
#include <mysql.h>

#include <algorithm>
#include <mutex>

#include "server/accounts.h"
#include "server/sql_connection.h"

namespace brv::service {
namespace {

// Holds one MariaDB connection from constructor to destructor and gives each Run its own prepared
// statement. Run prepares, binds, executes and fetches in that order; a library call that fails
// there ends in a StoreError, and Statement's destructor closes the handle on the way out.
class MariaDbConnection : public SqlConnection {
 public:
  explicit MariaDbConnection(const SiteDatabaseSettings& settings) {
    // The library's global start is not safe from two threads at once.
    static std::once_flag started;
    std::call_once(started, [] { mysql_library_init(0, nullptr, nullptr); });
    connection_ = mysql_init(nullptr);
    if (!connection_) throw StoreError("cannot reach the site database: out of memory");
    const unsigned int timeout = kSqlTimeoutSeconds;
    const my_bool no = 0;
    mysql_options(connection_, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_options(connection_, MYSQL_OPT_READ_TIMEOUT, &timeout);
    mysql_options(connection_, MYSQL_OPT_WRITE_TIMEOUT, &timeout);
    // Without reconnection a lost link shows up as an error instead of being replaced unnoticed by
    // a new session.
    mysql_options(connection_, MYSQL_OPT_RECONNECT, &no);
    mysql_options(connection_, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // An empty setting is passed as null, which makes the library use its own default for it.
    const auto given = [](const std::string& text) { return text.empty() ? nullptr : text.c_str(); };
    if (!mysql_real_connect(connection_, given(settings.host), given(settings.user), given(settings.password),
                            given(settings.database), static_cast<unsigned int>(settings.port), given(settings.socket), 0)) {
      // The message belongs to the connection, so it is copied before the close. The close is
      // needed here because the destructor does not run when a constructor throws.
      const std::string why = mysql_error(connection_);
      mysql_close(connection_);
      throw StoreError("cannot reach the site database: " + why);
    }
  }
  ~MariaDbConnection() override { mysql_close(connection_); }

  std::vector<SqlRow> Run(const std::string& sql, const std::vector<SqlValue>& values) override {
    Statement statement(connection_);
    if (mysql_stmt_prepare(statement.get(), sql.c_str(), sql.size()) != 0) statement.Fail();
    Parameters parameters;
    Bind(statement, values, parameters);
    // This must be set before the result is stored. Without it max_length stays 0 and Fetch would
    // give each column only its minimum buffer.
    const my_bool measure = 1;
    if (mysql_stmt_attr_set(statement.get(), STMT_ATTR_UPDATE_MAX_LENGTH, &measure) != 0) statement.Fail();
    if (mysql_stmt_execute(statement.get()) != 0) statement.Fail();
    return Fetch(statement);
  }

  bool Alive() const override { return IdleSocketQuiet(static_cast<int>(mysql_get_socket(connection_))); }

  std::string Placeholder(int) const override { return "?"; }

  std::string Quoted(const std::string& name) const override {
    std::string out = "`";
    // A dot closes one quoted part and opens the next, so site.users becomes `site`.`users`.
    for (char c : name) out += c == '.' ? std::string("`.`") : std::string(1, c);
    return out + "`";
  }

 private:
  class Statement {
   public:
    explicit Statement(MYSQL* connection) : statement_(mysql_stmt_init(connection)) {
      if (!statement_) throw StoreError("site database: out of memory");
    }
    ~Statement() { mysql_stmt_close(statement_); }
    // A copy would close the same handle a second time.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    MYSQL_STMT* get() const { return statement_; }
    [[noreturn]] void Fail() const { throw StoreError(std::string("site database: ") + mysql_stmt_error(statement_)); }

   private:
    MYSQL_STMT* statement_;
  };

  // The parameters as the library reads them at execution; it keeps pointers
  // to the lengths, so they live as long as this.
  struct Parameters {
    std::vector<MYSQL_BIND> binds;
    std::vector<unsigned long> lengths;
  };

  static void Bind(const Statement& statement, const std::vector<SqlValue>& values, Parameters& parameters) {
    // mysql_stmt_bind_param is given no array length and reads one bind per placeholder, so a
    // shorter list would be read past its end.
    if (mysql_stmt_param_count(statement.get()) != values.size())
      throw StoreError("site database: the statement takes " + std::to_string(mysql_stmt_param_count(statement.get())) +
                       " parameters, not " + std::to_string(values.size()));
    parameters.binds.assign(values.size(), MYSQL_BIND{});
    // Both vectors get their full size before the loop, because the binds point into lengths and
    // later growth would move it.
    parameters.lengths.assign(values.size(), 0);
    for (std::size_t i = 0; i < values.size(); ++i) {
      MYSQL_BIND& bind = parameters.binds[i];
      parameters.lengths[i] = values[i].bytes.size();
      bind.buffer_type = values[i].binary ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
      // The field is not const because results use the same struct; a parameter is only read. The
      // bytes are not copied here, so values must outlive the execution.
      bind.buffer = const_cast<char*>(values[i].bytes.data());
      bind.buffer_length = parameters.lengths[i];
      bind.length = &parameters.lengths[i];
    }
    if (!values.empty() && mysql_stmt_bind_param(statement.get(), parameters.binds.data()) != 0) statement.Fail();
  }

  // Every column as bytes: the whole result is taken to the client first, so
  // that each column's longest value is known and its buffer fits it.
  static std::vector<SqlRow> Fetch(const Statement& statement) {
    const unsigned int columns = mysql_stmt_field_count(statement.get());
    std::vector<SqlRow> rows;
    // A statement that yields no columns, such as an INSERT, ends here with no rows.
    if (columns == 0) return rows;
    if (mysql_stmt_store_result(statement.get()) != 0) statement.Fail();
    MYSQL_RES* metadata = mysql_stmt_result_metadata(statement.get());
    if (!metadata) statement.Fail();
    const MYSQL_FIELD* fields = mysql_fetch_fields(metadata);
    // Numbers turn into text here; their longest text is shorter than this.
    constexpr unsigned long kNumberText = 64;
    std::vector<std::string> buffers(columns);
    // A column whose longest value has 200 bytes gets 200, one with 5 gets 64.
    for (unsigned int i = 0; i < columns; ++i) buffers[i].resize(std::max(fields[i].max_length, kNumberText));
    // fields points into metadata, so this may only come after the sizes are read.
    mysql_free_result(metadata);
    std::vector<MYSQL_BIND> binds(columns);
    std::vector<unsigned long> lengths(columns);
    std::vector<my_bool> nulls(columns);
    for (unsigned int i = 0; i < columns; ++i) {
      binds[i].buffer_type = MYSQL_TYPE_STRING;
      binds[i].buffer = buffers[i].data();
      binds[i].buffer_length = buffers[i].size();
      // Each fetch writes the value's true length and null flag here. The buffers are reused from
      // row to row, which is why the loop below copies every value out before the next fetch.
      binds[i].length = &lengths[i];
      binds[i].is_null = &nulls[i];
    }
    if (mysql_stmt_bind_result(statement.get(), binds.data()) != 0) statement.Fail();
    while (true) {
      const int status = mysql_stmt_fetch(statement.get());
      if (status == MYSQL_NO_DATA) break;
      if (status != 0) throw StoreError("site database: a value is longer than its column's longest");
      SqlRow row;
      for (unsigned int i = 0; i < columns; ++i)
        row.emplace_back(nulls[i] ? std::nullopt : std::optional<std::string>(buffers[i].substr(0, lengths[i])));
      rows.push_back(std::move(row));
    }
    return rows;
  }

  MYSQL* connection_ = nullptr;
};

}  // namespace

std::unique_ptr<SqlConnection> ConnectMariaDb(const SiteDatabaseSettings& settings) {
  return std::make_unique<MariaDbConnection>(settings);
}

}  // namespace brv::service
