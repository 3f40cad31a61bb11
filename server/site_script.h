#pragma once
// A site's own check of a login over HTTP (the settings' account_url), for a
// scheme the service does not know and for sites whose accounts sit behind
// their own code. The service posts the name and the password in UTF-8 as a
// standard form ("name=...&password=..."), and reads the JSON answer of
// site_answer.h. Only a 200 answer within kSiteScriptTimeout counts; https
// peers must show a certificate the system trusts; redirects are not
// followed. Nothing is retried.
//
// The accounts the site vouches for are kept in the service's own database
// (AccountStore) with their ban and balance, without a password, together
// with their sessions, so that the balance and upload scripts find them.
#include <chrono>
#include <optional>
#include <string>

#include "server/account_store.h"

namespace brv::service {

// Below the launcher's 5-second wait for the login, so that the launcher
// hears that the site cannot answer.
inline constexpr std::chrono::milliseconds kSiteScriptTimeout{3000};

class SiteScript {
 public:
  // Reaches nothing yet. store must outlive the script.
  SiteScript(std::string url, AccountStore& store, std::chrono::milliseconds timeout = kSiteScriptTimeout);

  // The account when name and password (Windows-1251, as the launcher sends
  // them) are right, banned ones too; nothing when the site says they are
  // not. Throws StoreError when the site cannot be reached, does not answer
  // in time, answers another status or something that is not its answer.
  std::optional<AccountRecord> LogIn(const std::string& name, const std::string& password);

 private:
  std::string Post(const std::string& body) const;

  std::string url_;
  AccountStore& store_;
  std::chrono::milliseconds timeout_;
};

}  // namespace brv::service
