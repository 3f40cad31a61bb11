/*
 * Builds a small folder tree whose links lead out of it, then checks that opening, creating,
 * changing and deleting entries act on the links themselves and leave their targets alone. The
 * fixture makes a fresh tree for each of its tests, and a folder opened beneath the root serves as
 * the base for later operations on single names. Failures are compared as system error numbers, so
 * a test can tell a refused link from a missing entry. Two further tests need no tree: one sorts
 * file names, the other raises the open file limit in a child process.
 */
#include "platform/folder_handle.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/open_files.h"
#include "tests/storage/storage_support.h"

namespace brv::platform {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::TempDir;

// Turns the outcome into a number for the tables: 0 when the action returns normally, otherwise
// the code of the std::system_error. Any other exception passes through and fails the test.
int ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::system_error& error) {
    return error.code().value();
  }
  return 0;
}

// lstat does not follow a link in the last place, so a link left where a file belongs would show
// its own mode, not its target's. The mask drops the file type bits.
std::uint32_t ModeOf(const std::string& path) {
  struct stat info {};
  lstat(path.c_str(), &info);
  return info.st_mode & 07777;
}

// root/ holds a real tree, a linked folder, a linked file and a file; outside/
// is what the links point to.
class FolderHandleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "root/real/deeper");
    fs::create_directories(dir_ / "outside/inner");
    dir_.Write("outside/file", "outside");
    // Sets the mode explicitly, because the umask would otherwise decide it and a later test
    // expects exactly 0644.
    chmod((dir_ / "outside/file").c_str(), 0644);
    dir_.Write("root/plain", "plain");
    fs::create_directory_symlink(dir_ / "outside", dir_ / "root/linked");
    fs::create_symlink(dir_ / "outside/file", dir_ / "root/real/link");
  }
  // The trailing slash matters: callers append relative paths directly.
  std::string Root() const { return dir_ / "root/"; }

  TempDir dir_;
};

TEST_F(FolderHandleTest, OpeningBeneathARootNeverPassesALink) {
  // "real/../linked" expects EXDEV while "linked" alone gives ELOOP, so the step up is refused
  // before the link is reached. The explicit length 9 keeps the NUL and the "x" after it in the
  // string.
  const struct {
    std::string path;
    int error;
  } cases[] = {
      {"real/deeper", 0},          {"real/deeper/", 0},       {"./real//deeper", 0},
      {"linked", ELOOP},           {"linked/inner", ELOOP},   {"real/link", ELOOP},
      {"plain", ENOTDIR},          {"missing", ENOENT},       {"real/../linked", EXDEV},
      // The system would read "..\0x" as "..", out of the root.
      {std::string("real/..\0x", 9), EINVAL},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ErrorOf([&] { OpenFolderBeneath(Root(), Root() + c.path); }), c.error) << c.path;
  EXPECT_EQ(ErrorOf([&] { OpenFolderBeneath(Root(), dir_ / "outside/"); }), EXDEV);
  // The root's own path may go through a link: the user chose where it lies.
  fs::create_directory_symlink(dir_ / "root", dir_ / "root-link");
  EXPECT_EQ(ErrorOf([&] { OpenFolderBeneath(dir_ / "root-link/", dir_ / "root-link/real"); }), 0);
}

TEST_F(FolderHandleTest, EntryOperationsWorkOnTheLinkItself) {
  const FolderHandle root = FolderHandle::Open(Root());
  const FolderHandle real = root.OpenFolder("real");
  EXPECT_TRUE(root.MakeFolder("made"));
  EXPECT_TRUE(root.MakeFolder("made"));     // already there
  EXPECT_FALSE(root.MakeFolder("linked"));  // a link is no folder
  EXPECT_FALSE(root.MakeFolder("plain"));
  EXPECT_EQ(ErrorOf([&] { real.OpenDenyingWriters("link"); }), ELOOP);
  EXPECT_EQ(root.OpenDenyingWriters("plain").size(), 5);
  EXPECT_FALSE(real.MakeExecutable("link"));
  // An unchanged mode shows that the refused call did not reach the file behind the link.
  EXPECT_EQ(ModeOf(dir_ / "outside/file"), 0644u);
  EXPECT_TRUE(root.MakeExecutable("plain"));
  EXPECT_TRUE(ModeOf(dir_ / "root/plain") & 0100);
  EXPECT_TRUE(root.DeleteAsFile("linked"));  // the link goes, what it points to stays
  EXPECT_TRUE(fs::exists(dir_ / "outside/inner"));
}

TEST_F(FolderHandleTest, ANewFileReplacesALinkAndNeverWritesThroughIt) {
  const FolderHandle real = OpenFolderBeneath(Root(), Root() + "real");
  {
    // Each block ends the NewFile's life before the next step, so the final count also covers what
    // its destructor leaves.
    NewFile file(real);
    ASSERT_TRUE(file.Write("new"));
    EXPECT_FALSE(file.CommitIfAbsent("link", 0600, false));  // something stands there
  }
  {
    NewFile file(real);
    ASSERT_TRUE(file.Write("new"));
    file.Commit("link", 0640, true);
  }
  EXPECT_FALSE(fs::is_symlink(dir_ / "root/real/link"));
  EXPECT_EQ(ReadFileBytes(dir_ / "root/real/link"), "new");
  EXPECT_EQ(ModeOf(dir_ / "root/real/link"), 0640u);
  EXPECT_EQ(ReadFileBytes(dir_ / "outside/file"), "outside");
  {
    NewFile abandoned(real);  // never committed: nothing stays behind
    ASSERT_TRUE(abandoned.Write("lost"));
  }
  // The two entries are "deeper" and the replaced "link".
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "root/real"), {}), 2);
}

TEST(TemporaryNames, AreTheLaunchersOwnOnly) {
  // The ending must be exactly six letters or digits: "Ab3dEf" passes, while five, seven, or six
  // with a dash or dot fail. The ".part." form also needs a name before it.
  const std::pair<const char*, bool> cases[] = {
      {".~brvAb3dEf", true},      {"x.jar.part.Xy12Zq", true},  {".~brv", false},          {".~brvAb3dE", false},
      {".~brvAb3dEfg", false},    {".~brvAb-dEf", false},       {"x.part.short", false},   {".part.Xy12Zq", false},
      {"x.jar.part.Xy1.Zq", false}, {"minecraft.jar", false},
  };
  for (const auto& [name, temporary] : cases) EXPECT_EQ(IsTemporaryName(name), temporary) << name;
}

TEST(OpenFiles, TheLimitIsRaisedToTheMostAllowed) {
  // Runs in a child because limits belong to the process, and an unprivileged one cannot raise its
  // hard limit again.
  const std::string seen = test::InChild({}, [] {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    // An unlimited hard limit is replaced by 4096, giving a finite number to compare with.
    const rlim_t hard = limit.rlim_max == RLIM_INFINITY ? 4096 : limit.rlim_max;
    limit.rlim_cur = 64;
    limit.rlim_max = hard;
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return std::string("no limit set");
    const std::size_t raised = RaiseOpenFileLimit();
    // On a mismatch the number returned appears in the failure message.
    return raised == hard && OpenFileLimit() == hard ? std::string("raised") : std::to_string(raised);
  });
  EXPECT_EQ(seen, "raised");
}

}  // namespace
}  // namespace brv::platform
