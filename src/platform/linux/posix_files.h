#pragma once
// Pieces that the Linux file layers share (not for the core: it uses the
// platform's own headers).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/folder_handle.h"
#include "platform/held_file.h"

namespace brv::platform {

// The open folder's descriptor.
int FolderDescriptor(const FolderHandle& folder);

// The classic attributes of the entry name of an open folder (see
// file_entries.h); a link counts as what it points to.
std::uint32_t AttributesAt(int folderFd, const char* name);

// OpenDenyingWriters for the entry name of an open folder (AT_FDCWD: a path).
// Without followLink a link at name is refused with ELOOP.
HeldFile OpenDenyingWritersAt(int folderFd, const std::string& name, bool followLink);

// Writes all of bytes to fd, writing again after an interruption. False when
// a write fails, with errno set (EIO when the system wrote nothing).
bool WriteAll(int fd, std::string_view bytes);

}  // namespace brv::platform
