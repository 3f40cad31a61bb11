#pragma once
// The names that the folder layers of both platforms share (not for the core:
// it uses folder_handle.h).
#include <string>

namespace brv::platform {

// A fresh temporary name of the launcher's own (see IsTemporaryName): a
// short prefix and six random letters and digits, so that it fits beside any
// name the file system allows.
std::string NewTemporaryName();

}  // namespace brv::platform
