#include "platform/local_time.h"

#include <locale.h>

#include <ctime>

namespace brv::platform {
namespace {

// The environment's LC_TIME locale, made once and kept; the C locale when the
// named one is not installed.
locale_t TimeLocale() {
  static const locale_t locale = [] {
    locale_t named = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    return named != static_cast<locale_t>(0) ? named : newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
  }();
  return locale;
}

// The current local time in the given strftime form.
std::string NowAs(const char* form) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[256];
  const std::size_t length = strftime_l(text, sizeof text, form, &local, TimeLocale());
  return std::string(text, length);
}

}  // namespace

std::string LocalDateText() { return NowAs("%x"); }
std::string LocalTimeText() { return NowAs("%X"); }

}  // namespace brv::platform
