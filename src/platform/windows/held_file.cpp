#include "platform/held_file.h"

#include "platform/windows/file_facts.h"
#include "platform/windows/wide_text.h"

namespace brv::platform {
namespace {

HANDLE HandleOf(NativeFile file) { return reinterpret_cast<HANDLE>(file); }

}  // namespace

HeldFile& HeldFile::operator=(HeldFile&& other) noexcept {
  if (this != &other) {
    if (valid()) CloseHandle(HandleOf(file_));
    file_ = other.file_;
    size_ = other.size_;
    other.file_ = kNoFile;
  }
  return *this;
}

HeldFile::~HeldFile() {
  if (valid()) CloseHandle(HandleOf(file_));
}

NativeFile HeldFile::release() {
  const NativeFile file = file_;
  file_ = kNoFile;
  return file;
}

std::size_t HeldFile::Read(char* buffer, std::size_t count) const {
  DWORD got = 0;
  const DWORD want = static_cast<DWORD>(count > (1u << 30) ? (1u << 30) : count);
  if (!ReadFile(HandleOf(file_), buffer, want, &got, nullptr)) windows::ThrowSystemError(GetLastError(), "read");
  return got;
}

long long HeldFile::Position() const {
  LARGE_INTEGER position{};
  if (!SetFilePointerEx(HandleOf(file_), LARGE_INTEGER{}, &position, FILE_CURRENT))
    windows::ThrowSystemError(GetLastError(), "seek");
  return position.QuadPart;
}

void HeldFile::Seek(long long position) {
  LARGE_INTEGER to{};
  to.QuadPart = position;
  if (!SetFilePointerEx(HandleOf(file_), to, nullptr, FILE_BEGIN)) windows::ThrowSystemError(GetLastError(), "seek");
}

HeldFile OpenDenyingWriters(const std::string& path) {
  // Readers may share the file, writers may not: a file open for writing
  // elsewhere gives a sharing violation here, and while this handle is open
  // every attempt to open the file for writing (or to delete or rename it)
  // fails. The handle is not inherited by started programs.
  HANDLE handle = CreateFileW(windows::WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) windows::ThrowSystemError(GetLastError(), "open " + path);
  HeldFile file(reinterpret_cast<NativeFile>(handle));
  windows::FileFacts facts;
  if (GetFileType(handle) != FILE_TYPE_DISK || !windows::FactsOf(handle, facts) ||
      (facts.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    throw std::system_error(std::make_error_code(std::errc::is_a_directory), "not a regular file: " + path);
  return HeldFile(file.release(), facts.size);
}

void AdviseSequential(const HeldFile&) {
  // Windows takes this hint when the file is opened (FILE_FLAG_SEQUENTIAL_SCAN);
  // its read-ahead serves the digests well without it.
}

}  // namespace brv::platform
