/*
 * Formats the current date and time by the user's regional settings.
 */
#include "platform/local_time.h"

#include "platform/windows/wide_text.h"

namespace brv::platform {

std::string LocalDateText() {
  wchar_t text[128] = {};
  const int length = GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, text, 128, nullptr);
  // The length counts the terminating zero, so 8 means seven characters; 0 is a failure, and both
  // it and 1 give an empty string.
  return length > 1 ? windows::Narrow(std::wstring_view(text, static_cast<std::size_t>(length - 1))) : std::string();
}

std::string LocalTimeText() {
  wchar_t text[128] = {};
  const int length = GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, nullptr, nullptr, text, 128);
  return length > 1 ? windows::Narrow(std::wstring_view(text, static_cast<std::size_t>(length - 1))) : std::string();
}

}  // namespace brv::platform
