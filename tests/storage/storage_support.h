#pragma once
// Shared pieces of the storage tests: a home folder of their own, a host that
// records messages, and (on Linux) child processes for faults that need
// another user, a file size limit or a kill.
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/types.h>
#endif

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/host.h"
#include "tests/support/native_path.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scoped_home.h"
#include "tests/support/temp_dir.h"

namespace brv::test {

class RecordingHost : public Host {
 public:
  void ShowMessage(const std::string& utf8Text) override { messages.push_back(utf8Text); }
  std::vector<std::string> messages;
};

// A fresh home folder for each test, holding the data folder: HOME points at
// it on Linux, the roaming application-data folder on Windows. On Linux
// XDG_DATA_HOME is unset (so the password key lies in ~/.local/share), and the
// 64-bit test follows this machine unless a test sets "ProgramFiles(x86)"; on
// Windows that variable is the machine's own.
class HomeTest : public ::testing::Test {
 protected:
  HomeTest();
  // As the launcher writes them (tests/support/native_path.h).
  std::string Home() const { return home_.path().string() + kSeparator; }
  std::string Root() const { return Home() + Native(".brindlevale/"); }
  // Creates the data folder.
  void MakeRoot() const;

  TempDir home_;
  ScopedHome homeFolder_;
#ifndef _WIN32
  ScopedEnv xdgEnv_;
  ScopedEnv programFilesEnv_;
#endif
  RecordingHost host_;
};

#ifndef _WIN32

struct ChildOptions {
  bool unprivileged = false;        // run as "nobody" (65534) when the tests run as root
  std::optional<rlim_t> fileSizeLimit;  // RLIMIT_FSIZE, with SIGXFSZ ignored: writes past it fail
};

inline ChildOptions Unprivileged() {
  ChildOptions options;
  options.unprivileged = true;
  return options;
}
inline ChildOptions FileSizeLimited(rlim_t bytes) {
  ChildOptions options;
  options.fileSizeLimit = bytes;
  return options;
}

// Runs body in a forked child and gives back the text it returned; a child
// that crashed or did not end within a minute gives "child failed".
std::string InChild(const ChildOptions& options, const std::function<std::string()>& body);

// Gives path and everything below it to the user the unprivileged child runs
// as, so that it can work there (a no-op unless the tests run as root).
void GiveToChildUser(const std::string& path);

// The user id of an unprivileged child.
uid_t ChildUserId();
#endif

}  // namespace brv::test
