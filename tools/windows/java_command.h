#pragma once
// The stand-in's reading of its command line as Java on Windows reads it,
// so that a command the real Java would refuse, or start without the game,
// fails the test or the demo that started it.
#include <string>
#include <vector>

namespace brv::stand_in {

// What Java on Windows would refuse in its arguments (the program first, as
// the C runtime split them): every option before the main class is one Java
// knows (-Xms, -Xmx with digits and one of k, m, g; -D; -XX:; -cp and its
// value); the class path, split at ";", names files that exist, and one of
// them, a zip file, holds the main class (the first argument after the
// options, "a.b.C" as the entry "a/b/C.class"); -Djava.library.path names a
// folder that exists. Each fault is one line of text; none when Java would
// start the main class with the game's native libraries.
std::vector<std::wstring> JavaCommandFaults(const std::vector<std::wstring>& arguments);

// The command line split as CommandLineToArgvW splits it.
std::vector<std::wstring> SplitAsTheShellDoes(const std::wstring& commandLine);

}  // namespace brv::stand_in
