/*
 * Formats log lines and appends them to a file named after the running program, with one atomic
 * switch deciding whether anything is written. LogInfo formats before LogLine tests that switch,
 * so the clock is read even while the log is off.
 */
#include "storage/logger.h"

#include <atomic>

#include "platform/file_system.h"
#include "platform/local_time.h"
#include "platform/program_file.h"
#include "platform/whole_file.h"

namespace brv::storage {
namespace {

std::atomic<bool> logEnabled{false};

}  // namespace

bool LogEnabled() { return logEnabled.load(); }
void SetLogEnabled(bool enabled) { logEnabled.store(enabled); }

std::string LogFileNameFor(std::string_view programPath) {
  // Ends just past the last separator, or at 0 when the path has none.
  std::size_t nameStart = programPath.size();
  while (nameStart > 0 && !platform::IsPathSeparator(programPath[nameStart - 1])) --nameStart;
  const std::size_t dot = programPath.rfind('.');
  // A dot at or before nameStart belongs to a folder or leads the name. In "/a.b/run" the dot is
  // at 2 and nameStart is 5, so the result is "/a.b/run.log".
  if (dot == std::string_view::npos || dot <= nameStart) return std::string(programPath) + ".log";
  return std::string(programPath.substr(0, dot)) + ".log";
}

const std::string& LogFileName() {
  // Initialised on the first call, even when several threads arrive together; if that throws, the
  // next call tries again.
  static const std::string name = LogFileNameFor(platform::ProgramFilePath());
  return name;
}

std::string FormatLogLine(std::string_view message, std::string_view level) {
  // The clock is read once for the date and once more for the time.
  const std::string date = platform::LocalDateText();
  const std::string time = platform::LocalTimeText();
  return FormatLogLineFrom(date, time, message, level);
}

std::string FormatLogLineFrom(std::string_view date, std::string_view time, std::string_view message,
                              std::string_view level) {
  return std::string(date) + " " + std::string(time) + " [" + std::string(level) + "]: " + std::string(message);
}

void LogLine(std::string_view line) {
  if (!LogEnabled()) return;
  platform::AppendToFile(LogFileName(), std::string(line) + "\r\n");
}

void LogInfo(std::string_view message) { LogLine(FormatLogLine(message, "INFO")); }

}  // namespace brv::storage
