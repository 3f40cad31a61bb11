#include "storage/logger.h"

#include <fcntl.h>
#include <locale.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <system_error>

#include "platform/program_file.h"

namespace brv::storage {
namespace {

std::atomic<bool> logEnabled{false};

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
std::string NowAs(const char* form, locale_t locale) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[256];
  const std::size_t length = strftime_l(text, sizeof text, form, &local, locale);
  return std::string(text, length);
}

}  // namespace

bool LogEnabled() { return logEnabled.load(); }
void SetLogEnabled(bool enabled) { logEnabled.store(enabled); }

std::string LogFileNameFor(std::string_view programPath) {
  const std::size_t nameStart = programPath.rfind('/') + 1;  // 0 when there is no "/"
  const std::size_t dot = programPath.rfind('.');
  if (dot == std::string_view::npos || dot <= nameStart) return std::string(programPath) + ".log";
  return std::string(programPath.substr(0, dot)) + ".log";
}

const std::string& LogFileName() {
  static const std::string name = LogFileNameFor(platform::ProgramFilePath());
  return name;
}

std::string FormatLogLine(std::string_view message, std::string_view level) {
  return FormatLogLineIn(TimeLocale(), message, level);
}

std::string FormatLogLineIn(locale_t timeLocale, std::string_view message, std::string_view level) {
  // The clock is read once for the date and once more for the time.
  const std::string date = NowAs("%x", timeLocale);
  const std::string time = NowAs("%X", timeLocale);
  return date + " " + time + " [" + std::string(level) + "]: " + std::string(message);
}

void LogLine(std::string_view line) {
  if (!LogEnabled()) return;
  const std::string& path = LogFileName();
  const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "open " + path);
  const std::string bytes = std::string(line) + "\r\n";
  std::size_t done = 0;
  int error = 0;
  while (done < bytes.size() && error == 0) {
    const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote > 0) done += static_cast<std::size_t>(wrote);
    else if (wrote < 0 && errno != EINTR) error = errno;
    else if (wrote == 0) error = EIO;
  }
  if (close(fd) != 0 && error == 0) error = errno;
  if (error != 0) throw std::system_error(error, std::generic_category(), "write " + path);
}

void LogInfo(std::string_view message) { LogLine(FormatLogLine(message, "INFO")); }

}  // namespace brv::storage
