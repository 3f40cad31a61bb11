/*
 * Checks how a client's folders are cleaned against its list of allowed names, and the platform
 * calls that list entries, delete them and match wildcards. The StructureCheck tests plant entries
 * below a fresh data folder, run CheckClient with a row of the client table, then look at what is
 * left and at the recorded messages. A foreign file is deleted silently and the check goes on; an
 * entry that cannot be deleted or a folder that cannot be read gives one message and throws
 * ProgramEnd, which leaves the later folders untouched. The FileEntries tests need no client and
 * work in a plain temporary folder.
 */
#include "storage/structure_check.h"

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>

#include "platform/file_entries.h"
#include "platform/folder_handle.h"
#include "storage/paths.h"
#include "tests/storage/storage_support.h"
#include "tests/support/client_row.h"

namespace brv::storage {
namespace {

namespace fs = std::filesystem;
using platform::FindEntries;
using test::ClientRow;

const std::vector<std::string>& AllowedNames(const std::string& client) { return ClientRow(client).allowedNames; }

// The helpers take paths relative to the data folder, written with forward slashes.
class StructureCheck : public test::HomeTest {
 protected:
  // Writes a one-byte file unless told otherwise and returns its full path. The folders above it
  // are made along with it, so the tests need no MakeRoot first.
  std::string Put(const std::string& relative, const std::string& bytes = "x") {
    return home_.Write(".brindlevale/" + relative, bytes);
  }
  void Folder(const std::string& relative) { fs::create_directories(Root() + relative); }
  bool Exists(const std::string& relative) const {
    // symlink_status looks at the entry itself. Plain exists() would follow a link and report a
    // dangling one as gone although it is still there.
    return fs::exists(fs::symlink_status(Root() + relative));
  }
  // The text names the client's whole folder, whichever checked folder caused the failure, and
  // asks the user to restart the computer and delete it.
  std::string BrokenMessage(const std::string& client) const {
    return "Структура игрового клиента нарушена! \rПопробуйте перезагрузить компьютер и удалить папку: \r" + Root() +
           client + test::kSeparator;
  }
};

TEST(ClientLists, AreTheClientsOwnNames) {
  EXPECT_EQ(AllowedNames("rudida").size(), 28u);
  EXPECT_EQ(AllowedNames("rudida2019").size(), 30u);
  EXPECT_EQ(AllowedNames("doduv").size(), 27u);
  EXPECT_EQ(AllowedNames("doreda").size(), 46u);
  EXPECT_EQ(clients::ClientNamed("RuDida"), nullptr);
  EXPECT_EQ(clients::ClientNamed(""), nullptr);
  // rudida2019 is rudida with two more.
  std::vector<std::string> more = AllowedNames("rudida");
  more.push_back("pb.zip");
  more.push_back("cnpc.zip");
  std::vector<std::string> listed = AllowedNames("rudida2019");
  // Both copies are sorted because only the names count, not their order in the table. Duplicates
  // still show, since the vectors are compared entry by entry: 28 names and 2 more must give
  // exactly the 30.
  std::sort(more.begin(), more.end());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, more);
  for (const auto& [client, name] : std::vector<std::pair<std::string, std::string>>{
           {"rudida", "TreeCapitator.Forge.1.5.2.jar"}, {"rudida", "rei_minimap"},
           {"doduv", "[1.7.10]bspkrsCore-universal-6.15.jar"}, {"doduv", "Baubles-1.7.10-1.0.1.10.jar"},
           {"doreda", "EJML-core-0.26.jar"}, {"doreda", "railcraft"}, {"doreda", "ic2"}}) {
    const auto& names = AllowedNames(client);
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << client << " " << name;
  }
}

TEST_F(StructureCheck, FoldersAreCheckedInTheClientsOrder) {
  // Takes the list by value, so it can turn each short name into a full native path in place.
  const auto in = [root = Root()](std::vector<std::string> folders) {
    for (std::string& folder : folders) folder = root + test::Native(folder);
    return folders;
  };
  // The order is part of the result: the check ends at the first failure, so it decides which
  // folders have been cleaned by then. None of these folders exists here, so missing ones are
  // still listed.
  EXPECT_EQ(CheckedFolders(ClientRow("rudida")), in({"rudida/bin/", "rudida/mods/", "rudida/coremods/"}));
  EXPECT_EQ(CheckedFolders(ClientRow("rudida2019")), in({"rudida2019/bin/", "rudida2019/mods/", "rudida2019/coremods/"}));
  // A sub-folder is checked only if it is listed itself; here 1.7.10 comes right after the mods
  // folder that holds it.
  EXPECT_EQ(CheckedFolders(ClientRow("doduv")), in({"doduv/mods/", "doduv/mods/1.7.10/", "doduv/bin/"}));
  EXPECT_EQ(CheckedFolders(ClientRow("doreda")), in({"doreda/mods/", "doreda/mods/1.7.10/", "doreda/mods/ic2/", "doreda/bin/"}));
  EXPECT_EQ(clients::ClientNamed("other"), nullptr);
}

TEST_F(StructureCheck, ForeignEntriesGoAllowedOnesAndTheirContentsStay) {
  // foreign.dll stays because natives is an allowed name and the check does not go into it. The
  // two text files lie directly in the client folder, where only names beginning with brindlevale
  // are removed, and "brindle.txt" is too short for that.
  for (const char* kept : {"rudida/bin/minecraft.jar", "rudida/bin/natives/foreign.dll", "rudida/mods/ic2.jar",
                           "rudida/mods/rei_minimap/anything", "rudida/options.txt", "rudida/brindle.txt"})
    Put(kept);
  // The last three lie outside the checked folders and go by the brindlevale*.* pattern instead.
  // It ignores case and needs no dot, so "BrindleVale_old.log" and plain "brindlevale" both match.
  for (const char* foreign : {"rudida/bin/cheat.jar", "rudida/bin/.hidden", "rudida/mods/readonly.zip",
                              "rudida/mods/pb.zip",  // pb.zip is rudida2019's only
                              "rudida/brindlevale.exe", "rudida/BrindleVale_old.log", "rudida/brindlevale"})
    Put(foreign);
#ifndef _WIN32
  // A name that differs from an allowed one in case only: one and the same
  // file on Windows.
  Put("rudida/bin/Minecraft.jar");
  // Linux deletes a file its owner may not write; Windows keeps a read-only
  // file (AReadOnlyForeignFileEndsTheLauncher). Links and pipes in a Wine
  // prefix: tests/update/planted_links_test.
  chmod((Root() + "rudida/mods/readonly.zip").c_str(), 0444);
  // The target is one of the files that must stay, so following the link while deleting would show
  // up as a missing options.txt.
  fs::create_symlink(Root() + "rudida/options.txt", Root() + "rudida/mods/link.jar");
  ASSERT_EQ(mkfifo((Root() + "rudida/bin/pipe").c_str(), 0600), 0);
#endif
  // coremods is missing: passed over.

  CheckClient(host_, ClientRow("rudida"));
  EXPECT_TRUE(host_.messages.empty());
  for (const char* kept : {"rudida/bin/minecraft.jar", "rudida/bin/natives/foreign.dll", "rudida/mods/ic2.jar",
                           "rudida/mods/rei_minimap/anything", "rudida/options.txt", "rudida/brindle.txt"})
    EXPECT_TRUE(Exists(kept)) << kept;
  for (const char* gone : {"rudida/bin/cheat.jar", "rudida/bin/.hidden",
                           "rudida/mods/readonly.zip", "rudida/mods/pb.zip",
                           "rudida/brindlevale.exe", "rudida/BrindleVale_old.log", "rudida/brindlevale"})
    EXPECT_FALSE(Exists(gone)) << gone;
#ifndef _WIN32
  EXPECT_TRUE(Exists("rudida/bin/pipe"));  // no attribute bits: left alone
  EXPECT_FALSE(Exists("rudida/mods/link.jar"));
  // The allowed names are compared in exact case here, unlike the pattern for project files.
  EXPECT_FALSE(Exists("rudida/bin/Minecraft.jar"));
#endif
}

TEST_F(StructureCheck, OneListCoversEveryCheckedFolderOfTheClient) {
  Put("doduv/mods/forge.jar");      // a bin name, allowed in mods too
  Put("doduv/mods/1.7.10/nei.jar");
  Put("doduv/mods/1.7.10/extra.jar");
  Put("doduv/bin/natives/x");
  Put("doduv/brindlevale.tmp");     // doduv gets no project file deletion
  CheckClient(host_, ClientRow("doduv"));
  EXPECT_TRUE(host_.messages.empty());
  EXPECT_TRUE(Exists("doduv/mods/forge.jar"));
  EXPECT_TRUE(Exists("doduv/mods/1.7.10/nei.jar"));
  // The 1.7.10 folder passes as an entry of mods and is then checked itself, against the same
  // list.
  EXPECT_FALSE(Exists("doduv/mods/1.7.10/extra.jar"));
  EXPECT_TRUE(Exists("doduv/bin/natives/x"));
  EXPECT_TRUE(Exists("doduv/brindlevale.tmp"));
}

TEST_F(StructureCheck, AForeignSubFolderEndsTheLauncher) {
  // A folder cannot be deleted as a file, so this one ends the check at mods/1.7.10, before the
  // bin folder is reached.
  Put("doduv/mods/1.7.10/extra/inside.jar");
  Put("doduv/bin/foreign.jar");
  EXPECT_THROW(CheckClient(host_, ClientRow("doduv")), ProgramEnd);
  EXPECT_EQ(host_.messages, std::vector<std::string>{BrokenMessage("doduv")});
  EXPECT_TRUE(Exists("doduv/mods/1.7.10/extra/inside.jar"));  // nothing inside is touched
  EXPECT_TRUE(Exists("doduv/bin/foreign.jar"));              // the check stopped before bin
}

#ifndef _WIN32
// Linux only: Wine cannot make links itself (tests/update/planted_links_test
// plants them from outside).
TEST_F(StructureCheck, ALinkedCheckedFolderIsNeverEntered) {
  // The name is not an allowed one, so the letter would be deleted if the check went through the
  // link.
  const std::string outside = home_.Write("Documents/letter.txt", "the user's own");
  Put("doduv/mods/nei.jar");
  // The link bears the name of an allowed and checked folder. The name alone does not protect it:
  // a real folder stays, the link is removed and its target left alone.
  fs::create_directory_symlink(Home() + "Documents", Root() + "doduv/mods/1.7.10");
  CheckClient(host_, ClientRow("doduv"));
  EXPECT_TRUE(host_.messages.empty());
  EXPECT_FALSE(Exists("doduv/mods/1.7.10")) << "the link itself is a foreign entry";
  EXPECT_EQ(test::ReadFileBytes(outside), "the user's own");

  // A link further up cannot be checked at all: the message, and nothing deleted.
  fs::rename(Root() + "doduv", Home() + "elsewhere");
  home_.Write("elsewhere/mods/foreign.jar", "x");
  fs::create_directory_symlink(Home() + "elsewhere", Root() + "doduv");
  EXPECT_THROW(CheckClient(host_, ClientRow("doduv")), ProgramEnd);
  EXPECT_EQ(host_.messages, std::vector<std::string>{BrokenMessage("doduv")});
  EXPECT_TRUE(fs::exists(Home() + "elsewhere/mods/foreign.jar"));
}
#endif

#ifdef _WIN32
// Windows keeps a read-only file: a foreign one cannot be deleted, which ends
// the launcher as any undeletable entry does.
TEST_F(StructureCheck, AReadOnlyForeignFileEndsTheLauncher) {
  const std::string foreign = Put("rudida2019/mods/foreign.zip");
  Put("rudida2019/coremods/later.zip");  // checked after mods
  // Without any write permission the file gets the read-only attribute on Windows.
  fs::permissions(foreign, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_THROW(CheckClient(host_, ClientRow("rudida2019")), ProgramEnd);
  EXPECT_EQ(host_.messages, std::vector<std::string>{BrokenMessage("rudida2019")});
  EXPECT_TRUE(Exists("rudida2019/mods/foreign.zip"));
  EXPECT_TRUE(Exists("rudida2019/coremods/later.zip"));  // the check stopped there
  fs::permissions(foreign, fs::perms::owner_all);     // so that the folder can be removed
}
#endif

// Both sub-folders bear allowed names, so both survive as entries of mods. Only ic2 is also among
// the checked folders, and so only its contents are compared with the list.
TEST_F(StructureCheck, DoredaChecksItsIc2FolderButNotRailcraft) {
  Put("doreda/mods/ic2/foreign.jar");
  Put("doreda/mods/railcraft/foreign.jar");
  Put("doreda/mods/ic2/ic.jar");
  CheckClient(host_, ClientRow("doreda"));
  EXPECT_FALSE(Exists("doreda/mods/ic2/foreign.jar"));
  EXPECT_TRUE(Exists("doreda/mods/railcraft/foreign.jar"));
  EXPECT_TRUE(Exists("doreda/mods/ic2/ic.jar"));
}

#ifndef _WIN32
// Linux only: folder modes and another user in a child process.
TEST_F(StructureCheck, AnUndeletableEntryOrAnUnreadableFolderEndsTheLauncher) {
  Put("rudida2019/mods/foreign.zip");
  Put("rudida2019/bin/lwjgl.jar");
  // Called once the files are in place, because it hands over what lies below the home at that
  // moment.
  test::GiveToChildUser(Home());
  chmod((Root() + "rudida2019/mods").c_str(), 0555);  // its entries cannot be deleted
  // The same body serves both runs. It catches ProgramEnd inside the child, since an exception
  // cannot cross to the parent process, and returns the outcome with the first message as text.
  const auto run = [] {
    test::RecordingHost host;
    try {
      CheckClient(host, ClientRow("rudida2019"));
      return std::string("went on");
    } catch (const ProgramEnd&) {
      return "ended|" + (host.messages.empty() ? std::string() : host.messages[0]);
    }
  };
  EXPECT_EQ(test::InChild(test::Unprivileged(), run), "ended|" + BrokenMessage("rudida2019"));
  EXPECT_TRUE(Exists("rudida2019/mods/foreign.zip"));

  chmod((Root() + "rudida2019/mods").c_str(), 0755);
  // bin is checked before mods, so this run ends earlier than the first one did.
  chmod((Root() + "rudida2019/bin").c_str(), 0);  // cannot be listed
  EXPECT_EQ(test::InChild(test::Unprivileged(), run), "ended|" + BrokenMessage("rudida2019"));
  // The file could be deleted now that mods is writable again; it is still there because the check
  // never got that far.
  EXPECT_TRUE(Exists("rudida2019/mods/foreign.zip"));
}
#endif

TEST_F(StructureCheck, ProjectFilesStopAtTheFirstThatCannotBeDeleted) {
  // The folder matches the pattern but cannot be deleted as a file, which makes it the point where
  // the deletion stops.
  Folder("rudida/brindlevale_folder");
  for (const char* name : {"brindlevale1", "BRINDLEVALE.two", "brindlevale_3.txt", "Brindlevale4.log", "other.txt"})
    Put(std::string("rudida/") + name);
  // The listing order is the file system's: everything listed before the folder goes.
  std::vector<std::string> order;
  // Listed before anything is deleted and with the pattern the deletion is expected to follow, so
  // the test knows which names come before the folder.
  for (const auto& entry : FindEntries(ClientFolder("rudida"), "brindlevale*.*")) order.push_back(entry.name);
  // The folder and four files; other.txt does not match. A different count would make the loop
  // below prove less than it seems to.
  ASSERT_EQ(order.size(), 5u);
  DeleteProjectFiles(ClientFolder("rudida"));
  bool stopped = false;
  for (const std::string& name : order) {
    // Set before the comparison, so the folder itself is expected to remain. If it is listed
    // third, the first two names must be gone and the last three present.
    if (name == "brindlevale_folder") stopped = true;
    EXPECT_EQ(Exists("rudida/" + name), stopped) << name;
  }
  EXPECT_TRUE(Exists("rudida/other.txt"));
  DeleteProjectFiles(ClientFolder("missing"));  // nothing to report
  EXPECT_TRUE(host_.messages.empty());
}

#ifndef _WIN32
// Linux only: links, pipes and sockets and how their modes map to attributes
// (Windows: tests/windows/files_test).
TEST(FileEntries, AttributesFollowTheKindOfEntry) {
  test::TempDir dir;
  const std::string folder = dir.path().string() + "/";
  dir.Write("file", "x");
  dir.Write(".hidden", "x");
  dir.Write("readonly", "x");
  chmod((folder + "readonly").c_str(), 0444);
  fs::create_directory(folder + "sub");
  fs::create_directory(folder + ".hiddensub");
  fs::create_symlink(folder + "file", folder + "link");
  fs::create_symlink(folder + "nowhere", folder + "dangling");
  mkfifo((folder + "pipe").c_str(), 0600);
  // bind() creates the socket's entry in the folder, and the entry stays after the descriptor is
  // closed.
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = folder + "socket";
  // sun_path is a fixed array and strcpy also writes the closing zero, so the path must be
  // strictly shorter. A long temporary folder stops the test here instead of overrunning the
  // array.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(sock);

  std::map<std::string, std::uint32_t> seen;
  for (const auto& entry : FindEntries(folder, "*.*")) seen[entry.name] = entry.attributes;
  // The values are sums of Windows attribute bits: 0x01 read-only, 0x02 hidden, 0x10 folder, 0x20
  // ordinary file. A leading dot means hidden, so .hidden gives 0x20 + 0x02 = 0x22 and even "."
  // gives 0x10 + 0x02 = 0x12. A link shows the value of the file it points to; a dangling one has
  // nothing to show and gives 0, as pipes and sockets do.
  const std::map<std::string, std::uint32_t> expected = {
      {".", 0x12},        {"..", 0x12},      {"file", 0x20}, {".hidden", 0x22}, {"readonly", 0x21},
      {"sub", 0x10},      {".hiddensub", 0x12}, {"link", 0x20}, {"dangling", 0}, {"pipe", 0},
      {"socket", 0},
  };
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(FindEntries(folder + "missing/", "*.*").empty());
  EXPECT_TRUE(FindEntries(folder + "file/", "*.*").empty());  // a file where the folder should be
  const platform::FolderHandle handle = platform::FolderHandle::Open(folder);
  // The result tells whether the name is free of a file afterwards: a folder gives false and
  // stays, while a name that was never there gives true. The read-only file goes as well, because
  // on Linux the folder's mode decides about deletion.
  EXPECT_FALSE(handle.DeleteAsFile("sub"));
  EXPECT_TRUE(handle.DeleteAsFile("readonly"));
  EXPECT_TRUE(handle.DeleteAsFile("missing"));
  EXPECT_TRUE(handle.DeleteAsFile("link"));  // the link itself, not what it points to
  EXPECT_TRUE(fs::exists(folder + "file"));
}
#endif

TEST(FileEntries, WildcardsMatchAsTheWindowsFileSearchDoes) {
  // The pattern must cover the whole name, so "*.jar" does not take "x.jar.old", and "?" stands
  // for exactly one character. A final ".*" also matches a name without a dot, which is why
  // "brindlevale*.*" takes "brindlevale". In "a*b*c" against "aXbYc" the stars take X and Y;
  // "aXbY" fails because no c is left for the end.
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"*.*", "anything", true},          {"*.*", "a.b.c", true},           {"*.*", ".hidden", true},
      {"brindlevale*.*", "brindlevale", true},         {"brindlevale*.*", "BrindleVale.cfg", true},
      {"brindlevale*.*", "brindlevale_old.log.bak", true}, {"brindlevale*.*", "brindleval", false},
      {"brindlevale*.*", "old_brindlevale", false},    {"brindlevale*.*", "brindlevale.", true},
      {"?.txt", "a.txt", true},           {"?.txt", "ab.txt", false},       {"*.jar", "x.JAR", true},
      {"*.jar", "x.jar.old", false},      {"a*b*c", "aXbYc", true},         {"a*b*c", "aXbY", false},
  };
  for (const auto& [pattern, name, matches] : cases)
    EXPECT_EQ(platform::MatchesWildcard(pattern, name), matches) << pattern << " " << name;
}

}  // namespace
}  // namespace brv::storage
