#pragma once
// The launcher's line log, beside the program file. It is off: nothing in the
// launcher turns it on, so a run writes no log file.
//
// A line reads: date, " ", time, " [", level, "]: ", message. The date is the
// user's short date form and the time the long time form, as the user's
// regional settings write them (platform/local_time.h): "31.01.2024 13:45:07"
// under Russian settings.
#include <string>
#include <string_view>

namespace brv::storage {

// The switch, false when the program starts.
bool LogEnabled();
void SetLogEnabled(bool enabled);

// The log file of a program at programPath: its extension replaced by ".log",
// or ".log" appended when its name has none (a leading "." does not start an
// extension).
std::string LogFileNameFor(std::string_view programPath);
// LogFileNameFor the running program; computed once.
const std::string& LogFileName();

// The log line without its line end.
std::string FormatLogLine(std::string_view message, std::string_view level);
// The same with the given date and time texts.
std::string FormatLogLineFrom(std::string_view date, std::string_view time, std::string_view message,
                              std::string_view level);

// When the log is on, appends line + CR LF to LogFileName (creating the file),
// opening and closing it for each line. Throws std::system_error when the
// file cannot be opened or written. Does nothing when the log is off.
void LogLine(std::string_view line);

// LogLine(FormatLogLine(message, "INFO")).
void LogInfo(std::string_view message);

}  // namespace brv::storage
