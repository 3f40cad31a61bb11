#include "platform/atomic_file.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <system_error>

#include "platform/whole_file.h"
#include "tests/storage/storage_support.h"

namespace brv::platform {
namespace {

using test::ReadFileBytes;
using test::TempDir;

// The permission bits of a file (Linux; Windows files have none).
#ifndef _WIN32
mode_t ModeOf(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 07777;
}
#endif

std::size_t EntriesIn(const TempDir& dir) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir.path()), {}));
}

TEST(AtomicFile, ReplacesCreatesAndKeepsTheMode) {
  TempDir dir;
  const std::string path = dir / "file";
  ReplaceFileAtomically(path, "new file", 0600);
  EXPECT_EQ(ReadFileBytes(path), "new file");
#ifndef _WIN32
  EXPECT_EQ(ModeOf(path), 0600u);
  chmod(path.c_str(), 0640);
#endif
  ReplaceFileAtomically(path, std::string("second\0with nul", 15), 0600);
  EXPECT_EQ(ReadFileBytes(path), std::string("second\0with nul", 15));
#ifndef _WIN32
  EXPECT_EQ(ModeOf(path), 0640u);  // an existing file keeps its mode
#endif
  ReplaceFileAtomically(path, "", 0600, ModeRule::kAlways);
  EXPECT_EQ(ReadFileBytes(path), "");
#ifndef _WIN32
  EXPECT_EQ(ModeOf(path), 0600u);
#endif
  EXPECT_EQ(EntriesIn(dir), 1u);  // no temporary file stays behind
}

TEST(AtomicFile, FailuresLeaveTheTargetAndNoTemporaryFile) {
  TempDir dir;
  EXPECT_THROW(ReplaceFileAtomically(dir / "missing/file", "x", 0600), std::system_error);
  std::filesystem::create_directory(dir / "folder");
  dir.Write("folder/inside", "kept");
  EXPECT_THROW(ReplaceFileAtomically(dir / "folder", "x", 0600), std::system_error);
  EXPECT_EQ(ReadFileBytes(dir / "folder/inside"), "kept");
  EXPECT_EQ(EntriesIn(dir), 1u);
}

#ifndef _WIN32
// Linux only: a full disk is played by a file size limit in a child process.
TEST(AtomicFile, AFullDiskLeavesTheOldFileWhole) {
  TempDir dir;
  const std::string path = dir.Write("file", "the old content");
  test::GiveToChildUser(dir.path().string());
  // A file size limit makes every write past 64 bytes fail, as a full disk does.
  const std::string seen = test::InChild(test::FileSizeLimited(64), [&] {
    try {
      ReplaceFileAtomically(path, std::string(1000, 'n'), 0600);
      return std::string("replaced");
    } catch (const std::system_error& error) {
      return std::string("failed: ") + error.code().message();
    }
  });
  EXPECT_EQ(seen, "failed: File too large");
  EXPECT_EQ(ReadFileBytes(path), "the old content");
  EXPECT_EQ(EntriesIn(dir), 1u);
}
#endif

TEST(AtomicFile, CreateNeverReplaces) {
  TempDir dir;
  const std::string path = dir / "key";
  EXPECT_TRUE(CreateFileAtomically(path, "first", 0600));
  EXPECT_FALSE(CreateFileAtomically(path, "second", 0600));
  EXPECT_EQ(ReadFileBytes(path), "first");
#ifndef _WIN32
  EXPECT_EQ(ModeOf(path), 0600u);
#endif
  EXPECT_EQ(EntriesIn(dir), 1u);
  EXPECT_THROW(CreateFileAtomically(dir / "missing/key", "x", 0600), std::system_error);
}

TEST(WholeFile, ReadsFilesAndRefusesTheRest) {
  TempDir dir;
  EXPECT_EQ(ReadWholeFile(dir.Write("f", std::string("a\0b", 3))), std::string("a\0b", 3));
  EXPECT_EQ(ReadFileIfPresent(dir / "missing"), std::nullopt);
  EXPECT_EQ(ReadFileIfPresent(dir / "f/below"), std::nullopt);  // a file on the way
  EXPECT_THROW(ReadWholeFile(dir / "missing"), std::system_error);
  EXPECT_THROW(ReadFileIfPresent(dir.path().string()), std::system_error);  // a folder
#ifndef _WIN32  // a named pipe in a folder
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  EXPECT_THROW(ReadFileIfPresent(dir / "pipe"), std::system_error);  // refused at once, not waited on
#endif
}

}  // namespace
}  // namespace brv::platform
