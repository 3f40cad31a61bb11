// A service built without the site databases' client libraries
// (BRINDLEVALE_SITE_DATABASE=OFF): its start refuses a site database's
// settings, so these are never reached there; they fail all the same.
#include "server/accounts.h"
#include "server/sql_connection.h"

namespace brv::service {

namespace {

[[noreturn]] void RefuseSiteDatabase() {
  throw StoreError("this service was built without site databases (BRINDLEVALE_SITE_DATABASE=OFF)");
}

}  // namespace

std::unique_ptr<SqlConnection> ConnectPostgreSql(const SiteDatabaseSettings&) { RefuseSiteDatabase(); }

std::unique_ptr<SqlConnection> ConnectMariaDb(const SiteDatabaseSettings&) { RefuseSiteDatabase(); }

}  // namespace brv::service
