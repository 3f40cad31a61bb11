/*
 * Writes new content into a temporary file beside the target and puts it in the target's place on
 * Commit; without a successful Commit, destruction deletes that file and leaves the target as it
 * was.
 */
#include "platform/pending_file.h"

#include "platform/windows/temporary_file.h"

namespace brv::platform {

struct PendingFile::Impl {
  explicit Impl(const std::string& target) : file(target, L"", L".part.") {}
  windows::TemporaryFile file;
};

PendingFile::PendingFile(const std::string& target) : impl_(std::make_unique<Impl>(target)) {}

PendingFile::~PendingFile() = default;

void PendingFile::Write(std::string_view bytes) { impl_->file.Write(bytes); }

void PendingFile::Commit() { impl_->file.MoveOverTarget(true); }

}  // namespace brv::platform
