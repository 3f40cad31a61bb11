// The Windows file layer: held files, atomic saves, pending downloads,
// listings with attributes, deletion that never follows a link.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>
#include <map>
#include <algorithm>

#include "codec/md5.h"
#include "platform/atomic_file.h"
#include "platform/file_entries.h"
#include "platform/file_system.h"
#include "platform/held_file.h"
#include "platform/pending_file.h"
#include "platform/whole_file.h"
#include "platform/windows/wide_text.h"
#include "tests/support/temp_dir.h"
#include "tests/windows/wine_support.h"

namespace brv::platform {
namespace {

HANDLE OpenForWriting(const std::string& path) {
  return CreateFileW(windows::WidePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, 0, nullptr);
}

std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(test::Utf8(entry.path().filename()));
  std::sort(names.begin(), names.end());
  return names;
}

TEST(HeldFiles, AHeldFileMakesAnotherWriterFailWithASharingViolation) {
  test::TempDir dir;
  const std::string path = dir.Write("bin/game.jar", "abc");
  {
    HeldFile held = OpenDenyingWriters(path);
    EXPECT_EQ(held.size(), 3);
    HANDLE writer = OpenForWriting(path);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(DeleteFileW(windows::WidePath(path).c_str()));
    // Readers are welcome, and the digest of a held file reads.
    EXPECT_EQ(ReadWholeFile(path), "abc");
    EXPECT_EQ(codec::Md5Hex(codec::Md5OfFile(path, codec::kMd5Chunk)), "900150983CD24FB0D6963F7D28E17F72");
  }
  HANDLE writer = OpenForWriting(path);  // released with the handle
  EXPECT_NE(writer, INVALID_HANDLE_VALUE);
  // A file open for writing elsewhere can be neither held nor digested.
  try {
    OpenDenyingWriters(path);
    ADD_FAILURE() << "held while open for writing";
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code(), std::errc::device_or_resource_busy);
  }
  EXPECT_THROW(codec::Md5OfFile(path, codec::kMd5Chunk), std::system_error);
  CloseHandle(writer);
  EXPECT_THROW(OpenDenyingWriters(dir / "missing"), std::system_error);
  EXPECT_THROW(OpenDenyingWriters(dir / "bin"), std::system_error);  // a folder
}

TEST(HeldFiles, DigestsKeepTheirPlace) {
  test::TempDir dir;
  std::string data(65537, 'x');
  const std::string path = dir.Write("d", data);
  HeldFile file = OpenDenyingWriters(path);
  file.Seek(777);
  EXPECT_EQ(codec::Md5OfOpenFile(file, codec::kMd5Chunk), codec::Md5OfText(data));
  EXPECT_EQ(file.Position(), 777);
}

TEST(AtomicFiles, ReplaceWholeOrNotAtAllAndLeaveNothingBehind) {
  test::TempDir dir;
  const std::string path = test::Utf8(dir.path() / "brindlevale.cfg");
  EXPECT_TRUE(CreateFileAtomically(path, "first", 0600));
  EXPECT_FALSE(CreateFileAtomically(path, "second", 0600));
  EXPECT_EQ(ReadWholeFile(path), "first");
  ReplaceFileAtomically(path, "third", 0600);
  EXPECT_EQ(ReadWholeFile(path), "third");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"brindlevale.cfg"});
  // A target held by a reader that shares no deletion: the old file stays.
  {
    HeldFile held = OpenDenyingWriters(path);
    EXPECT_THROW(ReplaceFileAtomically(path, "fourth", 0600), std::system_error);
  }
  EXPECT_EQ(ReadWholeFile(path), "third");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"brindlevale.cfg"});
  EXPECT_THROW(ReplaceFileAtomically(test::Utf8(dir.path() / "no/such/file"), "x", 0600), std::system_error);
}

TEST(PendingFiles, TakeThePlaceOfTheTargetOnlyWhenCommitted) {
  test::TempDir dir;
  const std::string target = dir.Write("a.jar", "old");
  {
    PendingFile pending(target);
    pending.Write("new ");
    pending.Write("bytes");
    EXPECT_EQ(Names(dir.path()).size(), 2u);  // the target and the pending file
  }
  EXPECT_EQ(ReadWholeFile(target), "old");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"a.jar"});
  {
    PendingFile pending(target);
    pending.Write("new bytes");
    pending.Commit();
  }
  EXPECT_EQ(ReadWholeFile(target), "new bytes");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"a.jar"});
  EXPECT_THROW(PendingFile(test::Utf8(dir.path() / "missing/a.jar")), std::system_error);
}

TEST(FileEntries, ListNamesWithTheirClassicAttributes) {
  test::TempDir dir;
  dir.Write("folder/plain.jar", "x");
  const std::string readOnly = dir.Write("folder/brindlevale-old.exe", "x");
  const std::string hidden = test::Utf8(dir.path() / test::PathOf("folder/Файл.txt"));
  AppendToFile(hidden, "x");
  std::filesystem::create_directory(dir.path() / "folder/sub");
  SetFileAttributesW(windows::WidePath(readOnly).c_str(), FILE_ATTRIBUTE_READONLY);
  SetFileAttributesW(windows::WidePath(hidden).c_str(), FILE_ATTRIBUTE_HIDDEN);
  const std::string folder = test::Utf8(dir.path() / "folder") + "\\";
  std::map<std::string, std::uint32_t> found;
  for (const FolderEntry& entry : FindEntries(folder, "*.*")) found[entry.name] = entry.attributes;
  EXPECT_EQ(found.size(), 6u);
  EXPECT_EQ(found["."] & kAttributeDirectory, kAttributeDirectory);
  EXPECT_EQ(found[".."] & kAttributeDirectory, kAttributeDirectory);
  EXPECT_EQ(found["sub"], kAttributeDirectory);
  EXPECT_EQ(found["plain.jar"], kAttributeArchive);
  EXPECT_EQ(found["brindlevale-old.exe"], kAttributeArchive | kAttributeReadOnly);
  EXPECT_EQ(found["Файл.txt"], kAttributeArchive | kAttributeHidden);
  const auto matching = FindEntries(folder, "BRINDLEVALE*.*");
  ASSERT_EQ(matching.size(), 1u);
  EXPECT_EQ(matching[0].name, "brindlevale-old.exe");
  EXPECT_TRUE(FindEntries(folder + "missing\\", "*.*").empty());

  // Deleting as a file: files go, folders stay; a read-only file is refused
  // (Windows does not delete it).
  EXPECT_TRUE(DeleteAsFile(folder + "plain.jar"));
  EXPECT_FALSE(IsRegularFile(folder + "plain.jar"));
  EXPECT_FALSE(DeleteAsFile(folder + "sub"));
  EXPECT_TRUE(IsFolder(folder + "sub"));
  EXPECT_FALSE(DeleteAsFile(readOnly));
  EXPECT_TRUE(DeleteAsFile(folder + "never there"));
}

TEST(FileEntries, ALinkIsDeletedItselfAndNeverWhatItPointsTo) {
  test::TempDir dir;
  const std::string outside = dir.Write("Documents/letter.txt", "mine");
  std::filesystem::create_directories(dir.path() / "client/mods");
  const std::string fileLink = test::Utf8(dir.path() / "client/mods/letter.txt");
  const std::string folderLink = test::Utf8(dir.path() / "client/mods/1.7.10");
  ASSERT_TRUE(CreateSymbolicLinkW(windows::WidePath(fileLink).c_str(), windows::WidePath(outside).c_str(), 0));
  ASSERT_TRUE(CreateSymbolicLinkW(windows::WidePath(folderLink).c_str(),
                                  windows::WidePath(test::Utf8(dir.path() / "Documents")).c_str(),
                                  SYMBOLIC_LINK_FLAG_DIRECTORY));
  // Deleting either link as a file takes the link away, never what it points to.
  EXPECT_TRUE(DeleteAsFile(fileLink));
  DeleteAsFile(folderLink);
  EXPECT_EQ(ReadWholeFile(outside), "mine");
  EXPECT_TRUE(IsFolder(test::Utf8(dir.path() / "Documents")));
}

TEST(WholeFiles, ReadStartsAppendAndRefuseFolders) {
  test::TempDir dir;
  const std::string path = test::Utf8(dir.path() / "log.log");
  AppendToFile(path, "first\r\n");
  AppendToFile(path, "second\r\n");
  EXPECT_EQ(ReadWholeFile(path), "first\r\nsecond\r\n");
  EXPECT_EQ(ReadFileStart(path, 5), "first");
  EXPECT_EQ(ReadFileIfPresent(test::Utf8(dir.path() / "missing")), std::nullopt);
  EXPECT_EQ(ReadFileIfPresent(test::Utf8(dir.path() / "missing/too")), std::nullopt);
  EXPECT_THROW(ReadWholeFile(test::Utf8(dir.path())), std::system_error);
  EXPECT_THROW(AppendToFile(test::Utf8(dir.path() / "no/such/log"), "x"), std::system_error);
  EXPECT_TRUE(PathExists(path));
  EXPECT_TRUE(MakeFolder(test::Utf8(dir.path() / "new")));
  EXPECT_FALSE(MakeFolder(test::Utf8(dir.path() / "new")));
  EXPECT_FALSE(MakeFolder(test::Utf8(dir.path() / "a/b")));
}

}  // namespace
}  // namespace brv::platform
