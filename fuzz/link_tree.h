#pragma once
// A folder tree for the targets that open paths beneath a folder: regular
// files and folders inside the root, a file and a folder outside it, and
// links of every kind inside (to a file or folder inside, out of the root by
// a relative or an absolute path, a loop, to a missing name), with a FIFO
// and a name in Cyrillic letters. Made once for the program in its scratch
// folder.
#include <sys/types.h>

#include <filesystem>
#include <set>
#include <utility>

namespace brv::fuzz {

using FileIdentity = std::pair<dev_t, ino_t>;

struct LinkTree {
  std::filesystem::path root;
  std::set<FileIdentity> filesInside;    // regular files inside the root
  std::set<FileIdentity> foldersInside;  // the root and the folders below it, reached without a link
};

const LinkTree& TheLinkTree();

// The lowest free descriptor number: the same before and after an operation
// when the operation left no descriptor open.
int LowestFreeDescriptor();

}  // namespace brv::fuzz
