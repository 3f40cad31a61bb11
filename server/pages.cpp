/*
 * Builds small HTML pages by joining strings. PageHtml chooses title and body by the kind of page,
 * and Wrap puts them into the shared frame. Only the download page depends on its arguments: it
 * shows the list made by DownloadList, else a link to the launcher, else a notice that there is
 * none.
 */
#include "server/pages.h"

namespace brv::service {
namespace {

// Title and body go in as they are, so callers pass text that is already valid HTML.
std::string Wrap(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html>\n<html lang=\"ru\"><head><meta charset=\"utf-8\"><title>" + title +
         "</title></head>\n<body><h1>" + title + "</h1>\n" + body + "\n</body></html>\n";
}

bool EndsWith(const std::string& text, const std::string& end) {
  // The size test comes first, since the subtraction would wrap around for a text shorter than
  // end.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// What a player is offered under a file's name. Names are letters, digits,
// ".", "_" and "-" (brindlevale-tool publish-launcher), so they need no escaping.
std::string DownloadLabel(const std::string& name) {
  // An installer's name also ends with ".exe", so this test has to precede the plain ".exe" one.
  if (EndsWith(name, "-setup.exe")) return "Установщик для Windows";
  if (EndsWith(name, ".zip")) return "Программа для Windows в архиве zip (без установки)";
  if (EndsWith(name, ".exe")) return "Программа для Windows";
  return name;
}

std::string DownloadList(const ServiceSettings& settings, const std::vector<std::string>& downloads) {
  std::string list = "<ul>\n";
  // Prefix and name are joined with nothing between them, so the prefix must bring its own closing
  // slash.
  for (const std::string& name : downloads)
    list += "<li><a href=\"" + settings.downloadPrefix + name + "\">" + DownloadLabel(name) + "</a> (" + name + ")</li>\n";
  return list + "</ul>";
}

}  // namespace

std::string PageHtml(PageKind kind, const ServiceSettings& settings, bool launcherPublished,
                     const std::vector<std::string>& downloads) {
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
      if (!downloads.empty()) return Wrap("Новая версия лаунчера", DownloadList(settings, downloads));
      return Wrap("Новая версия лаунчера",
                  launcherPublished ? "<p><a href=\"" + settings.launcherFilePath + "\">Скачать лаунчер</a></p>"
                                    : "<p>Лаунчер пока не опубликован.</p>\n<p>No launcher is published yet.</p>");
  }
  // Reached for a kind without a case above, so that the function still returns a page.
  return Wrap("Brindlevale", "");
}

}  // namespace brv::service
