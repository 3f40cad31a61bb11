#pragma once
// Read-only files of the data folder served over HTTP: the manifests, the
// mirrored client and runtime files, the option files and the published
// launcher. A request can reach only regular files inside the folder it
// names; directories are never listed.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace httplib {
struct Response;
}

namespace brv::service {

// An open regular file, closed when the last holder lets it go.
class OpenFile {
 public:
  OpenFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  ~OpenFile();
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }
  std::uint64_t size() const { return size_; }

 private:
  int fd_;
  std::uint64_t size_;
};

// Opens the file at relative below root. relative is a decoded request path
// after its route's prefix, in Windows-1251 as the launcher builds addresses
// from manifest paths; it is turned into the UTF-8 name on disk. Throws
// RequestError: 400 unless relative is a plain relative path ("/"-separated,
// no empty, "." or ".." component, no control character or "\"), 404 when no
// regular file is there or the path leaves root (also by a symbolic link).
std::shared_ptr<OpenFile> OpenBeneath(const std::filesystem::path& root, std::string_view relative);

// Opens the regular file at path (a file the operator named). Throws
// RequestError (404) when there is none.
std::shared_ptr<OpenFile> OpenRegularFile(const std::filesystem::path& path);

// Answers 200 with the file as the body, streamed from disk in small pieces
// (Content-Length is the file's size), with a content type taken from name.
void SendFile(std::shared_ptr<OpenFile> file, std::string_view name, httplib::Response& response);

}  // namespace brv::service
