#pragma once
// The four form scripts of the web service, apart from HTTP: each takes the
// decoded form and the address the request came from, and gives the reply
// body or throws RequestError (nothing is stored then).
//
// An upload and a balance query name an account without proving it: they are
// answered only for an account that is not banned and that logged in from the
// same client address within the last hour (kActionWindowSeconds).
#include <cstdint>
#include <functional>
#include <string>

#include "server/account_password.h"
#include "server/accounts.h"
#include "server/data_folder.h"
#include "server/form.h"
#include "server/launcher_digest.h"
#include "server/login_limits.h"
#include "server/service_settings.h"
#include "server/site_script.h"

namespace brv::service {

// Seconds since the epoch; tests pass their own.
using Clock = std::function<std::int64_t()>;

inline constexpr std::int64_t kActionWindowSeconds = 3600;

class Scripts {
 public:
  // siteScript: set when a site's own check vouches for logins (its accounts
  // are then kept in accounts); empty: passwords are checked against the
  // hashes that accounts gives.
  Scripts(const ServiceSettings& settings, Accounts& accounts, DataFolder data, LauncherDigest& launcher, Clock clock,
          LoginLimits loginLimits = {}, SiteScript* siteScript = nullptr)
      : settings_(settings), accounts_(accounts), data_(std::move(data)), launcher_(launcher), clock_(std::move(clock)),
        logins_(loginLimits, clock_), siteScript_(siteScript), decoy_([&accounts] { return accounts.Decoy(); }) {}

  // rawdata: the packed login packet. "Bad" for an unknown name or a wrong
  // password, "BANNED" for a banned account with the right one, otherwise
  // "SessionId|AccountName" keyed with the adapter address (field 7) through
  // the service's alphabet; the new session is remembered with the machine
  // fields and the address. An attempt over the login limits is refused with
  // 503 (RequestError) and nothing is checked.
  std::string Login(const FormFields& form, const std::string& clientAddress);
  // name: the plain account name. The balance in decimal.
  std::string Balance(const FormFields& form, const std::string& clientAddress);
  // user (the packed account name), type ("skin" or "cloak"), data (the file's
  // bytes). Stores a valid PNG of the kind's size as the account's picture.
  std::string Upload(const FormFields& form, const std::string& clientAddress);
  // rawdata: the packed request word. The digest of the published launcher,
  // keyed with the plain word through the service's alphabet; 503 when no
  // launcher is published.
  std::string Version(const FormFields& form);

 private:
  // The account of name, as its source spells it. Throws RequestError (403)
  // unless it may act from clientAddress now.
  AccountRecord RequireRecentLogin(const std::string& name, const std::string& clientAddress);
  // The account when the packet's name and password are right, through the
  // stored hash or the site's own check; throws RequestError (503) over a
  // login limit.
  std::optional<AccountRecord> CheckStoredPassword(const LoginPacket& packet, const std::string& clientAddress);
  std::optional<AccountRecord> CheckOnSite(const LoginPacket& packet, const std::string& clientAddress);
  void Admit(const std::string& clientAddress, const std::string& countedName);

  const ServiceSettings& settings_;
  Accounts& accounts_;
  DataFolder data_;
  LauncherDigest& launcher_;
  Clock clock_;
  LoginLimiter logins_;
  SiteScript* siteScript_;
  DecoyCheck decoy_;
};

}  // namespace brv::service
