// Kept under Qt: the Linux single-instance guard is Qt's (QLocalServer, its signal, the event loop), not the window's.
// One launcher per session: the lock, the socket and the request to come
// forward.
#include "launcher/single_instance.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QSignalSpy>
#include <filesystem>

#include "tests/launcher/window_fixture.h"

namespace brv::test {
namespace {

using launcher::SingleInstance;
using namespace std::chrono_literals;

class SingleInstanceTest : public WindowTest {};

TEST_F(SingleInstanceTest, ASecondStartAsksTheFirstToComeForward) {
  const std::string folder = home.path().string();
  auto first = SingleInstance::Acquire(folder);
  ASSERT_NE(first, nullptr);
  int requests = 0;
  QObject::connect(first.get(), &SingleInstance::comeForwardRequested, [&] { ++requests; });
  // The request is sent from another thread, as from another process: the
  // first launcher's loop must run to take it.
  std::unique_ptr<SingleInstance> second;
  std::thread starter([&] { second = SingleInstance::Acquire(folder); });
  ASSERT_TRUE(WaitUntil([&] { return requests == 1; }, 3s));
  starter.join();
  EXPECT_EQ(second, nullptr);
  EXPECT_TRUE(std::filesystem::exists(folder + "/TfrmBrindlevaleLauncher.lock"));
  EXPECT_TRUE(std::filesystem::exists(folder + "/TfrmBrindlevaleLauncher.socket"));

  // Once the first has gone, the lock is free again.
  first.reset();
  auto third = SingleInstance::Acquire(folder);
  EXPECT_NE(third, nullptr);
}

TEST_F(SingleInstanceTest, TheLockFolderIsTheRuntimeFolderOrAPrivateOne) {
  const std::string temporary = home / "tmp";
  std::filesystem::create_directories(temporary);
  EXPECT_EQ(SingleInstance::LockFolder(home.path().c_str(), temporary), home.path().string());
  const std::string fallback = temporary + "/" + std::to_string(getuid()) + "-TfrmBrindlevaleLauncher";
  for (const char* runtime : {static_cast<const char*>(nullptr), "", "relative/folder", "/no/such/folder"})
    EXPECT_EQ(SingleInstance::LockFolder(runtime, temporary), fallback) << (runtime ? runtime : "unset");
  struct stat info {};
  ASSERT_EQ(lstat(fallback.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 077, 0u);

  // One that others may enter, or a link someone laid in its place, is not used.
  chmod(fallback.c_str(), 0777);
  EXPECT_EQ(SingleInstance::LockFolder(nullptr, temporary), "");
  std::filesystem::remove(fallback);
  std::filesystem::create_directory_symlink(home.path(), fallback);
  EXPECT_EQ(SingleInstance::LockFolder(nullptr, temporary), "");
}

}  // namespace
}  // namespace brv::test
