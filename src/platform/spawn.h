#pragma once
// Starting the game: its own process, without a shell, so that it lives on
// after the launcher ends and every argument arrives as it was given.
#include <string>
#include <string_view>
#include <vector>

namespace brv::platform {

// Starts argv[0] (a path) with the arguments (UTF-8), the launcher's
// environment and working folder, inheriting nothing of the launcher's open
// files. Linux: in a new session, standard input from /dev/null. Windows: one
// command line quoted by QuoteCommandLine, standard input, output and error
// on NUL, without a console window. Gives the new process id, or -1 when it
// could not be started.
int SpawnDetached(const std::vector<std::string>& argv);

// Windows: the one command line that the C runtime's and
// CommandLineToArgvW's parsers split back into exactly argv: the program in
// quotes (its path holds no quote), every other argument as it is when it has
// no blank, tab, line break or quote and is not empty, else in quotes with
// each quote escaped and the backslashes before a quote or the closing quote
// doubled.
std::string QuoteCommandLine(const std::vector<std::string>& argv);

// Ends the launcher's process at once with exit code 0: no exit handler of
// the C library and no library's end runs, and nothing waits for a worker.
// Linux: _Exit. Windows: TerminateProcess of the process itself, because
// ExitProcess runs the libraries' ends, and under Wine the C library's exit
// then hangs now and then (until the wineserver kills the process) when a
// thread was stopped in the middle of loading a library.
[[noreturn]] void EndThisProcess();

}  // namespace brv::platform
