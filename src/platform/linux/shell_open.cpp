#include "platform/shell_open.h"

#include <fcntl.h>
#include <spawn.h>

extern char** environ;

namespace brv::platform {

bool OpenWithShell(const std::string& target, const std::string& /*verb*/) {
  // xdg-open with the target as its one argument: no shell ever reads it. It
  // runs in its own session with standard input from /dev/null; nobody waits
  // for it, as for the game.
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  const char* argv[] = {"xdg-open", target.c_str(), nullptr};
  pid_t pid = -1;
  const int error = posix_spawnp(&pid, "xdg-open", &actions, &attributes, const_cast<char* const*>(argv), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0;
}

}  // namespace brv::platform
