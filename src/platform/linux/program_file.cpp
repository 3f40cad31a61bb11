#include "platform/program_file.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

namespace brv::platform {

std::string ProgramFilePath() {
  for (std::size_t size = 256;; size *= 2) {
    std::vector<char> buffer(size);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) throw std::system_error(errno, std::generic_category(), "readlink /proc/self/exe");
    if (static_cast<std::size_t>(length) < size) return std::string(buffer.data(), static_cast<std::size_t>(length));
  }
}

std::string RunningProgramFile() { return "/proc/self/exe"; }

}  // namespace brv::platform
