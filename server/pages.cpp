#include "server/pages.h"

namespace brv::service {
namespace {

std::string Wrap(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html>\n<html lang=\"ru\"><head><meta charset=\"utf-8\"><title>" + title +
         "</title></head>\n<body><h1>" + title + "</h1>\n" + body + "\n</body></html>\n";
}

}  // namespace

std::string PageHtml(PageKind kind, const ServiceSettings& settings, bool launcherPublished) {
  switch (kind) {
    case PageKind::Site:
      return Wrap("Brindlevale",
                  "<p>Справочный сервис лаунчера Brindlevale: вход, баланс, загрузка скинов и плащей, "
                  "файлы игровых клиентов.</p>\n<p>Reference service of the Brindlevale launcher.</p>");
    case PageKind::Register:
      return Wrap("Регистрация",
                  "<p>Аккаунты этого сервиса заводит администратор командой "
                  "<code>brindlevale-service add-account</code>.</p>\n"
                  "<p>Accounts of this service are created by its operator.</p>");
    case PageKind::Restore:
      return Wrap("Восстановление пароля",
                  "<p>Новый пароль задаёт администратор сервиса.</p>\n"
                  "<p>A new password is set by the operator of the service.</p>");
    case PageKind::Download:
      return Wrap("Новая версия лаунчера",
                  launcherPublished ? "<p><a href=\"" + settings.launcherFilePath + "\">Скачать лаунчер</a></p>"
                                    : "<p>Лаунчер пока не опубликован.</p>\n<p>No launcher is published yet.</p>");
  }
  return Wrap("Brindlevale", "");
}

}  // namespace brv::service
