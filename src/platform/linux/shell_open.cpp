#include "platform/shell_open.h"

#include <sys/wait.h>

#include <thread>

#include "platform/linux/session_spawn.h"

namespace brv::platform {

bool OpenWithShell(const std::string& target, const std::string& /*verb*/) {
  // xdg-open from PATH with the target as its one argument: no shell ever
  // reads it. It runs in its own session with standard input from /dev/null,
  // as the game does.
  const int pid = SpawnInNewSession({"xdg-open", target}, true);
  if (pid < 0) return false;
  // The launcher goes on while the opener runs: a thread of its own waits
  // for it, so that no finished opener stays behind as a zombie.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return true;
}

}  // namespace brv::platform
