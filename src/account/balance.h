#pragma once
// The balance query that follows a successful login.
#include <chrono>
#include <string>

#include "account/service_request.h"
#include "account/window_calls.h"
#include "deployment/deployment.h"

namespace brv::account {

// Asks the balance script for accountName's balance (field "name", the plain
// name in Windows-1251) and gives the balance text in Windows-1251: "Ваш баланс: "
// + the reply as received + " руб.", or "Ошибка загрузки баланса" when the
// request fails, after showing ScreenNoConnection. Either way it then starts
// the tIcons timer. Runs on the login thread; both window calls block it.
std::string RequestBalance(const deployment::Deployment& deployment, AuthWindow& window, const std::string& accountName,
                           std::chrono::milliseconds readTimeout = kBalanceReadTimeout);

}  // namespace brv::account
