/*
 * Opens files for HTTP requests and streams them into responses. OpenBeneath checks the path's
 * text, has it resolved below the root and passes the descriptor to RegularOrNotFound, which
 * accepts only regular files; OpenRegularFile goes straight to that last step. Descriptor owns the
 * handle until an OpenFile takes it over, and SendFile shares that OpenFile with the callback that
 * reads it. A file that cannot be opened ends as the same 404 whatever the cause.
 */
#include "server/static_files.h"

#include <fcntl.h>
#include <httplib.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

#include "codec/cp1251.h"
#include "server/request_error.h"

namespace brv::service {
namespace {

constexpr std::size_t kPiece = 64 * 1024;

void CheckRelativePath(std::string_view relative) {
  // A folder is never listed.
  if (relative.empty() || relative.back() == '/') throw RequestError(kNotFound, "not found");
  for (char c : relative) {
    // Windows-1251 letters lie above 127 and are negative in a signed char: 0xC0 would be -64 and
    // fail the test for control characters.
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127 || c == '\\') throw Malformed("bad file path");
  }
  std::size_t start = 0;
  while (true) {
    // Without a further slash the component runs to the end. "a/b" gives "a" with slash at 1, then
    // "b" with slash at 3, the size, which ends the loop.
    const std::size_t slash = std::min(relative.find('/', start), relative.size());
    const std::string_view part = relative.substr(start, slash - start);
    // An empty component covers both a leading slash and a doubled one.
    if (part.empty() || part == "." || part == "..") throw Malformed("bad file path");
    if (slash == relative.size()) break;
    start = slash + 1;
  }
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Leaves -1 behind, so the destructor does not close a descriptor that now has another owner.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// O_NONBLOCK keeps the open from waiting for a writer when the path is a named pipe, which is
// turned away only after it has been opened.
constexpr int kOpenFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// Where openat2 is missing or filtered: resolve every link first and open
// the result only when it lies inside root; the final open follows no link.
int OpenResolvedInside(const std::filesystem::path& root, const std::string& relative) {
  char rootReal[PATH_MAX], targetReal[PATH_MAX];
  if (!realpath(root.c_str(), rootReal)) return -1;
  const std::string target = (root / relative).string();
  if (!realpath(target.c_str(), targetReal)) return -1;
  // The added slash keeps a neighbour out: with root "/data/files", the path "/data/files-old/a"
  // does not begin with "/data/files/".
  const std::string inside = std::string(rootReal) + "/";
  if (std::string_view(targetReal).substr(0, inside.size()) != inside) return -1;
  return open(targetReal, kOpenFlags | O_NOFOLLOW);
}

int OpenInside(const std::filesystem::path& root, const std::string& relative) {
  // O_PATH gives a handle that serves only as the starting point of the lookup.
  Descriptor rootFd(open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (rootFd.get() < 0) return -1;
  open_how how{};
  how.flags = kOpenFlags;
  // Links are followed only while they stay beneath the root.
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  const long fd = syscall(SYS_openat2, rootFd.get(), relative.c_str(), &how, sizeof how);
  if (fd >= 0) return static_cast<int>(fd);
  // Only a missing or forbidden system call leads to the fallback. A path that leaves the root
  // fails with another error and is not tried a second time.
  if (errno == ENOSYS || errno == EPERM) return OpenResolvedInside(root, relative);
  return -1;
}

std::string ContentType(std::string_view name) {
  const auto dot = name.rfind('.');
  const std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (extension == "md5" || extension == "txt" || extension == "ini" || extension == "cfg" || extension == "properties")
    return "text/plain";
  if (extension == "png") return "image/png";
  if (extension == "json") return "application/json";
  if (extension == "jar" || extension == "zip") return "application/zip";
  return "application/octet-stream";
}

}  // namespace

OpenFile::~OpenFile() { close(fd_); }

namespace {

// Takes ownership of descriptor, which may be negative from a failed open, and closes it on each
// path that throws.
std::shared_ptr<OpenFile> RegularOrNotFound(int descriptor) {
  Descriptor fd(descriptor);
  struct stat info {};
  if (fd.get() < 0 || fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) throw RequestError(kNotFound, "not found");
  const int flags = fcntl(fd.get(), F_GETFL);
  // Not blocking was wanted for the open alone, so later reads get the usual behaviour back.
  if (flags >= 0) fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
  return std::make_shared<OpenFile>(fd.release(), static_cast<std::uint64_t>(info.st_size));
}

}  // namespace

std::shared_ptr<OpenFile> OpenBeneath(const std::filesystem::path& root, std::string_view relative) {
  // The check sees the path while it is still one byte a character; the conversion to the name on
  // disk comes after it.
  CheckRelativePath(relative);
  return RegularOrNotFound(OpenInside(root, codec::Cp1251ToUtf8(relative)));
}

std::shared_ptr<OpenFile> OpenRegularFile(const std::filesystem::path& path) {
  return RegularOrNotFound(open(path.c_str(), kOpenFlags));
}

void SendFile(std::shared_ptr<OpenFile> file, std::string_view name, httplib::Response& response) {
  const auto size = static_cast<std::size_t>(file->size());
  response.status = 200;
  // The callback runs after SendFile has returned, so it holds its own share of file to keep the
  // descriptor open.
  response.set_content_provider(
      size, ContentType(name), [file](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        char buffer[kPiece];
        // Reads at the offset asked for, at most one piece a call, and the library asks again for
        // the rest: 150000 bytes go out as 65536, 65536 and 18928.
        const ssize_t got = pread(file->fd(), buffer, std::min(length, sizeof buffer), static_cast<off_t>(offset));
        // A file that shrank while it was sent ends the connection.
        if (got <= 0) return false;
        return sink.write(buffer, static_cast<std::size_t>(got));
      });
}

}  // namespace brv::service
