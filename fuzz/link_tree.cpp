/*
 * Builds a small tree on disk and records the device and inode numbers of what lies inside, so
 * that a target can check what was opened whatever path led there. The tree is made first and
 * walked afterwards, both within the first call of TheLinkTree; later calls share the result. The
 * descriptor probe keeps no state.
 */
#include "fuzz/link_tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

#include "fuzz/scratch_folder.h"

namespace brv::fuzz {
namespace {

namespace fs = std::filesystem;

FileIdentity IdentityOf(const fs::path& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) throw std::runtime_error("cannot stat " + path.string());
  return {info.st_dev, info.st_ino};
}

void WriteFile(const fs::path& path) { std::ofstream(path) << "bytes of " << path.filename().string() << "\n"; }

void MakeTree(const fs::path& top) {
  const fs::path root = top / "root";
  fs::create_directories(root / "sub" / "deeper");
  fs::create_directories(top / "outside" / "folder");
  WriteFile(top / "outside" / "secret.txt");
  WriteFile(root / "a.txt");
  WriteFile(root / "sub" / "b.md5");
  WriteFile(root / "sub" / "deeper" / "c.jar");
  WriteFile(root / "sub" / "\xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb.txt");  // "файл.txt"
  fs::create_directory_symlink("sub", root / "in");
  fs::create_symlink("a.txt", root / "in-file");
  fs::create_symlink("../a.txt", root / "sub" / "up-file");
  fs::create_directory_symlink("..", root / "sub" / "up");
  fs::create_directory_symlink("../outside", root / "out");
  fs::create_symlink("../outside/secret.txt", root / "out-file");
  // A relative link is resolved from its own folder: from root/sub, "../../outside" is
  // top/outside.
  fs::create_directory_symlink("../../outside", root / "sub" / "out");
  fs::create_symlink(top / "outside" / "secret.txt", root / "absolute");
  fs::create_symlink("loop", root / "loop");
  fs::create_symlink("missing", root / "dangling");
  if (mkfifo((root / "fifo").c_str(), 0600) != 0) throw std::runtime_error("cannot make a FIFO");
}

void Collect(const fs::path& folder, LinkTree& tree) {
  tree.foldersInside.insert(IdentityOf(folder));
  for (const auto& entry : fs::directory_iterator(folder)) {
    // This test comes first because is_directory follows links: "out" would add the outside
    // folder, and "sub/up" would lead back to the root again and again.
    if (entry.is_symlink()) continue;
    if (entry.is_directory()) Collect(entry.path(), tree);
    else if (entry.is_regular_file()) tree.filesInside.insert(IdentityOf(entry.path()));
  }
}

}  // namespace

const LinkTree& TheLinkTree() {
  static const LinkTree tree = [] {
    MakeTree(ScratchFolder());
    LinkTree made;
    made.root = ScratchFolder() / "root";
    Collect(made.root, made);
    return made;
  }();
  return tree;
}

int LowestFreeDescriptor() {
  // open takes the lowest unused number: with 0 to 2 in use the answer is 3, and 4 once 3 is left
  // open.
  const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  close(fd);
  return fd;
}

}  // namespace brv::fuzz
