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
#include "platform/folder_handle.h"
#include "platform/whole_file.h"
#include "platform/windows/wide_text.h"
#include "tests/support/temp_dir.h"
#include "tests/windows/wine_support.h"

namespace brv::platform {
namespace {

// Opens an existing file for writing and never creates one. It shares reading and writing itself,
// so a sharing violation comes from the handle already open on the file, not from this request.
// The caller closes the handle; failure gives INVALID_HANDLE_VALUE.
HANDLE OpenForWriting(const std::string& path) {
  return CreateFileW(windows::WidePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, 0, nullptr);
}

// Sorted because directory_iterator promises no order, while the tests compare the result with
// fixed lists and pick entries by index.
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
    // The hold lasts as long as this object, so the inner block decides when writers are let in
    // again.
    HeldFile held = OpenDenyingWriters(path);
    EXPECT_EQ(held.size(), 3);
    HANDLE writer = OpenForWriting(path);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    // Deletion needs every open handle to share it, so this fails only as long as the hold refuses
    // that too.
    EXPECT_FALSE(DeleteFileW(windows::WidePath(path).c_str()));
    // Readers are welcome, and the digest of a held file reads.
    EXPECT_EQ(ReadWholeFile(path), "abc");
    // The expected value is the published MD5 test digest of "abc".
    EXPECT_EQ(codec::Md5Hex(codec::Md5OfFile(path, codec::kMd5Chunk)), "900150983CD24FB0D6963F7D28E17F72");
  }
  HANDLE writer = OpenForWriting(path);  // released with the handle
  EXPECT_NE(writer, INVALID_HANDLE_VALUE);
  // A file open for writing elsewhere can be neither held nor digested.
  try {
    // The writer above is still open. It shares reading and writing, but a hold that denies
    // writers cannot begin beside one that already exists.
    OpenDenyingWriters(path);
    ADD_FAILURE() << "held while open for writing";
  } catch (const std::system_error& error) {
    // Compares with the portable condition, so the Windows sharing error has to arrive translated
    // to "busy" rather than as a general failure.
    EXPECT_EQ(error.code(), std::errc::device_or_resource_busy);
  }
  EXPECT_THROW(codec::Md5OfFile(path, codec::kMd5Chunk), std::system_error);
  // A raw HANDLE has no destructor, and while open it would keep the file from being deleted,
  // since it shares no deletion.
  CloseHandle(writer);
  EXPECT_THROW(OpenDenyingWriters(dir / "missing"), std::system_error);
  EXPECT_THROW(OpenDenyingWriters(dir / "bin"), std::system_error);  // a folder
}

TEST(HeldFiles, DigestsKeepTheirPlace) {
  test::TempDir dir;
  // One byte more than 64 KiB, so the length is no multiple of a power of two above one.
  std::string data(65537, 'x');
  const std::string path = dir.Write("d", data);
  HeldFile file = OpenDenyingWriters(path);
  file.Seek(777);
  // The digest covers the whole file although the position is 777: it equals the digest of all
  // 65537 bytes. Afterwards the position is 777 again, so a caller can take a digest in the middle
  // of its own reading.
  EXPECT_EQ(codec::Md5OfOpenFile(file, codec::kMd5Chunk), codec::Md5OfText(data));
  EXPECT_EQ(file.Position(), 777);
}

TEST(AtomicFiles, ReplaceWholeOrNotAtAllAndLeaveNothingBehind) {
  test::TempDir dir;
  const std::string path = test::Utf8(dir.path() / "brindlevale.cfg");
  EXPECT_TRUE(CreateFileAtomically(path, "first", 0600));
  // Creation refuses a name that is taken and says so with false, leaving the content alone;
  // replacement below overwrites it and reports failure by throwing.
  EXPECT_FALSE(CreateFileAtomically(path, "second", 0600));
  EXPECT_EQ(ReadWholeFile(path), "first");
  ReplaceFileAtomically(path, "third", 0600);
  EXPECT_EQ(ReadWholeFile(path), "third");
  // The exact listing also shows that neither the refused creation nor the successful replacement
  // left a temporary file beside the target.
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"brindlevale.cfg"});
  // A target held by a reader that shares no deletion: the old file stays.
  {
    HeldFile held = OpenDenyingWriters(path);
    EXPECT_THROW(ReplaceFileAtomically(path, "fourth", 0600), std::system_error);
  }
  EXPECT_EQ(ReadWholeFile(path), "third");
  // The failed replacement had to clean up after itself as well: the old file is the only entry.
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"brindlevale.cfg"});
  EXPECT_THROW(ReplaceFileAtomically(test::Utf8(dir.path() / "no/such/file"), "x", 0600), std::system_error);
}

TEST(NewFiles, TakeThePlaceOfANameOnlyWhenCommitted) {
  test::TempDir dir;
  const std::string target = dir.Write("a.jar", "old");
  const FolderHandle folder = FolderHandle::Open(test::Utf8(dir.path()));
  {
    // This object goes out of scope without a commit, which has to discard its bytes and its file
    // and leave the target untouched.
    NewFile file(folder);
    EXPECT_TRUE(file.Write("new "));
    EXPECT_TRUE(file.Write("bytes"));
    EXPECT_EQ(Names(dir.path()).size(), 2u);  // the target and the new file
    // Index 0 is the new file because a name that begins with a dot sorts before "a.jar".
    EXPECT_TRUE(IsTemporaryName(Names(dir.path())[0]));
  }
  EXPECT_EQ(ReadWholeFile(target), "old");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"a.jar"});
  {
    NewFile file(folder);
    EXPECT_TRUE(file.Write("new bytes"));
    // Commit takes the name even though "a.jar" exists. The new content is complete before the
    // name changes hands.
    file.Commit("a.jar", DefaultFileMode(), /*flush=*/false);
  }
  EXPECT_EQ(ReadWholeFile(target), "new bytes");
  {
    NewFile file(folder);
    EXPECT_TRUE(file.Write("other"));
    // With the name taken, this commit gives false instead of replacing, and the file that was
    // written disappears with the object, as the listing below shows.
    EXPECT_FALSE(file.CommitIfAbsent("a.jar", DefaultFileMode(), /*flush=*/true));
  }
  EXPECT_EQ(ReadWholeFile(target), "new bytes");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"a.jar"});
  // What a killed launcher left is removed; other names stay.
  dir.Write(".~brvAb12Cd", "partial");
  dir.Write("a.jar.part.x1Y2z3", "older partial");
  dir.Write(".~brv-not-ours", "kept");
  // Two shapes of name go: ".~brv" followed by six letters or digits, and a name ending in
  // ".part." with six more. ".~brv-not-ours" shares the prefix but not the shape of the ending, so
  // it stays.
  DeleteTemporaryFiles(folder);
  // The extra parentheses keep the macro from splitting the braced list at its comma.
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{".~brv-not-ours", "a.jar"}));
}

TEST(FolderHandles, ReachFoldersOneLevelAtATimeAndRefuseWhatIsNoFolder) {
  test::TempDir dir;
  dir.Write("root/a/b/file.txt", "x");
  const std::string root = test::Utf8(dir.path() / "root") + "/";
  const FolderHandle b = OpenFolderBeneath(root, root + "a/b/");
  // Identity belongs to the folder, not to the spelling of its path: both ways of opening "a/b"
  // agree, and its parent differs.
  EXPECT_EQ(b.identity(), FolderHandle::Open(root + "a/b").identity());
  EXPECT_NE(b.identity(), FolderHandle::Open(root + "a").identity());
  EXPECT_EQ(ReadWholeFile(root + "a/b/file.txt"), "x");
  EXPECT_EQ(b.OpenDenyingWriters("file.txt").size(), 1);
  EXPECT_TRUE(b.MakeExecutable("file.txt"));
  EXPECT_FALSE(b.MakeExecutable("missing"));
  // Gives the errno value of a refused opening, or 0 when the folder opens, so that a wrongly
  // accepted path fails the comparison too.
  auto errorOf = [&](const std::string& path) {
    try {
      OpenFolderBeneath(root, path);
    } catch (const std::system_error& error) {
      return error.code().value();
    }
    return 0;
  };
  EXPECT_EQ(errorOf(root + "a/missing/"), ENOENT);
  EXPECT_EQ(errorOf(root + "a/b/file.txt/"), ENOTDIR);
  // From "a", the first ".." leads back to the root and the second above it. Leaving the root
  // gives the same error as a path that never began with it.
  EXPECT_EQ(errorOf(root + "a/../../"), EXDEV);
  EXPECT_EQ(errorOf(test::Utf8(dir.path()) + "/elsewhere/"), EXDEV);
  // A held folder cannot be renamed away under the launcher.
  EXPECT_FALSE(MoveFileExW(windows::WidePath(root + "a/b").c_str(), windows::WidePath(root + "a/c").c_str(), 0));
  EXPECT_TRUE(b.MakeFolder("new"));
  EXPECT_TRUE(b.MakeFolder("new"));  // already there: still a folder
  // True means that a folder of this name is there afterwards; a file holding the name makes that
  // impossible.
  EXPECT_FALSE(b.MakeFolder("file.txt"));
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
  // Six entries: the two dot entries, "sub" and three files. The count comes before the lookups
  // because operator[] would add a missing name with attributes 0.
  EXPECT_EQ(found.size(), 6u);
  // Only the directory bit is compared for the dot entries; the names below are compared with
  // their exact attributes.
  EXPECT_EQ(found["."] & kAttributeDirectory, kAttributeDirectory);
  EXPECT_EQ(found[".."] & kAttributeDirectory, kAttributeDirectory);
  EXPECT_EQ(found["sub"], kAttributeDirectory);
  EXPECT_EQ(found["plain.jar"], kAttributeArchive);
  EXPECT_EQ(found["brindlevale-old.exe"], kAttributeArchive | kAttributeReadOnly);
  EXPECT_EQ(found["Файл.txt"], kAttributeArchive | kAttributeHidden);
  // The pattern is in capitals and the file name is not: matching ignores case.
  const auto matching = FindEntries(folder, "BRINDLEVALE*.*");
  ASSERT_EQ(matching.size(), 1u);
  EXPECT_EQ(matching[0].name, "brindlevale-old.exe");
  // A folder that does not exist lists as empty instead of throwing.
  EXPECT_TRUE(FindEntries(folder + "missing\\", "*.*").empty());

  // Deleting as a file: files go, folders stay; a read-only file is refused
  // (Windows does not delete it).
  const FolderHandle handle = FolderHandle::Open(folder);
  EXPECT_EQ(handle.Find("*.*").size(), 6u);
  EXPECT_TRUE(handle.DeleteAsFile("plain.jar"));
  EXPECT_FALSE(IsRegularFile(folder + "plain.jar"));
  EXPECT_FALSE(handle.DeleteAsFile("sub"));
  EXPECT_TRUE(IsFolder(folder + "sub"));
  EXPECT_FALSE(handle.DeleteAsFile("brindlevale-old.exe"));
  // A name that is already absent counts as deleted, so false means that something is still there.
  EXPECT_TRUE(handle.DeleteAsFile("never there"));
}

TEST(FileEntries, ALinkIsDeletedItselfAndNeverWhatItPointsTo) {
  test::TempDir dir;
  const std::string outside = dir.Write("Documents/letter.txt", "mine");
  std::filesystem::create_directories(dir.path() / "client/mods");
  // Without the links the checks below would prove nothing, so a failure to plant one ends the
  // test here.
  ASSERT_NO_FATAL_FAILURE(test::PlantLink(dir.path() / "client/mods/letter.txt", dir.path() / "Documents/letter.txt"));
  ASSERT_NO_FATAL_FAILURE(test::PlantLink(dir.path() / "client/mods/1.7.10", dir.path() / "Documents"));
  const FolderHandle mods = FolderHandle::Open(test::Utf8(dir.path() / "client/mods"));
  std::map<std::string, std::uint32_t> found;
  for (const FolderEntry& entry : mods.Find("*.*")) found[entry.name] = entry.attributes;
  EXPECT_EQ(found["1.7.10"] & kAttributeDirectory, kAttributeDirectory);  // never deleted as a file
  try {
    mods.OpenFolder("1.7.10");
    ADD_FAILURE() << "entered a link";
  } catch (const std::system_error& error) {
    // The refusal names the link itself as the reason, which tells it apart from a missing folder
    // or a plain file.
    EXPECT_EQ(error.code().value(), ELOOP);
  }
  // The file link goes itself; the folder link is refused; what they point to stays.
  EXPECT_TRUE(mods.DeleteAsFile("letter.txt"));
  EXPECT_FALSE(PathExists(test::Utf8(dir.path() / "client/mods/letter.txt")));
  // Refused although it is a link, because it carries the directory attribute seen above.
  EXPECT_FALSE(mods.DeleteAsFile("1.7.10"));
  EXPECT_EQ(ReadWholeFile(outside), "mine");
  EXPECT_TRUE(IsFolder(test::Utf8(dir.path() / "Documents")));
}

TEST(WholeFiles, ReadStartsAppendAndRefuseFolders) {
  test::TempDir dir;
  const std::string path = test::Utf8(dir.path() / "log.log");
  // The first append creates the file. The line ends come back byte for byte, so no text
  // translation takes place.
  AppendToFile(path, "first\r\n");
  AppendToFile(path, "second\r\n");
  EXPECT_EQ(ReadWholeFile(path), "first\r\nsecond\r\n");
  EXPECT_EQ(ReadFileStart(path, 5), "first");
  EXPECT_EQ(ReadFileIfPresent(test::Utf8(dir.path() / "missing")), std::nullopt);
  // Windows reports a missing file and a missing parent folder with different errors; both have to
  // mean "not present" here.
  EXPECT_EQ(ReadFileIfPresent(test::Utf8(dir.path() / "missing/too")), std::nullopt);
  EXPECT_THROW(ReadWholeFile(test::Utf8(dir.path())), std::system_error);
  EXPECT_THROW(AppendToFile(test::Utf8(dir.path() / "no/such/log"), "x"), std::system_error);
  EXPECT_TRUE(PathExists(path));
  EXPECT_TRUE(MakeFolder(test::Utf8(dir.path() / "new")));
  // Unlike FolderHandle::MakeFolder, this one gives false for a folder that already exists. It
  // also makes one level only, so "a/b" fails without "a".
  EXPECT_FALSE(MakeFolder(test::Utf8(dir.path() / "new")));
  EXPECT_FALSE(MakeFolder(test::Utf8(dir.path() / "a/b")));
}

}  // namespace
}  // namespace brv::platform
