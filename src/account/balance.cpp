#include "account/balance.h"

#include "codec/cp1251.h"

namespace brv::account {

std::string RequestBalance(const deployment::Deployment& deployment, AuthWindow& window, const std::string& accountName,
                           std::chrono::milliseconds readTimeout) {
  const auto reply = ServiceRequest(deployment.balanceUrl, {{"name", accountName}}, readTimeout);
  std::string text;
  if (reply) {
    text = codec::Utf8ToCp1251("Ваш баланс: ") + *reply + codec::Utf8ToCp1251(" руб.");
  } else {
    window.ShowScreen(ScreenNoConnection);
    text = codec::Utf8ToCp1251("Ошибка загрузки баланса");
  }
  window.StartIconsTimer();
  return text;
}

}  // namespace brv::account
