#include "window/progress_relay.h"

#include <utility>

namespace brv::window {

void ProgressRelay::Begin(std::int64_t total) {
  const std::lock_guard lock(mutex_);
  Report report;
  report.begins = true;
  report.total = total;
  pending_.push_back(std::move(report));
}

void ProgressRelay::Progress(std::int64_t count, const std::string& downloadFileName) {
  const std::lock_guard lock(mutex_);
  // A later count of the same transfer and name replaces the earlier one;
  // another name gets its own report, so that the label shows it.
  if (pending_.empty() || (pending_.back().progresses && pending_.back().downloadFileName != downloadFileName))
    pending_.emplace_back();
  Report& last = pending_.back();
  last.progresses = true;
  last.count = count;
  if (last.downloadFileName != downloadFileName) last.downloadFileName = downloadFileName;
}

std::vector<ProgressRelay::Report> ProgressRelay::Take() {
  std::vector<Report> taken;
  const std::lock_guard lock(mutex_);
  taken.swap(pending_);
  return taken;
}

}  // namespace brv::window
