/*
 * The updater's thread and the window's thread meet here under one mutex. Single transfers go into
 * a queue that Take empties; the whole pass is a running state that TakePass samples without
 * clearing it.
 */
#include "window/progress_relay.h"

#include <utility>

namespace brv::window {

void ProgressRelay::Begin(std::int64_t total) {
  const std::lock_guard lock(mutex_);
  // Tested under the lock because it reads pass_, which the Pass calls change. Reports queued
  // before the pass began stay for Take.
  if (WholePassRuns()) return;
  Report report;
  report.begins = true;
  report.total = total;
  pending_.push_back(std::move(report));
}

void ProgressRelay::Progress(std::int64_t count, const std::string& downloadFileName) {
  const std::lock_guard lock(mutex_);
  if (WholePassRuns()) return;
  // A later count of the same transfer and name replaces the earlier one;
  // another name gets its own report, so that the label shows it.
  if (pending_.empty() || (pending_.back().progresses && pending_.back().downloadFileName != downloadFileName))
    pending_.emplace_back();
  // Begin(1000), then counts 420 and 870 for one name, leave a single report with total 1000 and
  // count 870. After a Take the next count starts a report whose begins is false.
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

void ProgressRelay::PassBegin(std::size_t files, int connections, std::chrono::steady_clock::time_point now) {
  const std::lock_guard lock(mutex_);
  pass_.Begin(files, connections, now);
  // Raised under the same lock as the change to pass_, so a view's count matches its contents.
  ++passReports_;
}

void ProgressRelay::PassTransferBegin(std::size_t file, std::int64_t total, std::int64_t resumed,
                                      const std::string& downloadFileName) {
  const std::lock_guard lock(mutex_);
  pass_.TransferBegin(file, total, resumed, downloadFileName);
  ++passReports_;
}

void ProgressRelay::PassTransferProgress(std::size_t file, std::int64_t count) {
  const std::lock_guard lock(mutex_);
  pass_.TransferProgress(file, count);
  ++passReports_;
}

void ProgressRelay::PassTransferEnd(std::size_t file, bool ok) {
  const std::lock_guard lock(mutex_);
  pass_.TransferEnd(file, ok);
  ++passReports_;
}

void ProgressRelay::PassEnd() {
  const std::lock_guard lock(mutex_);
  pass_.End();
  ++passReports_;
}

ProgressRelay::PassView ProgressRelay::TakePass(std::chrono::steady_clock::time_point now) {
  const std::lock_guard lock(mutex_);
  PassView view;
  view.pass = pass_.Passes();
  view.reports = passReports_;
  // Before the first pass the remaining fields keep their defaults.
  if (view.pass == 0) return view;
  view.active = pass_.Active();
  // Depends on the connections alone, whereas WholePassRuns also needs an active pass.
  view.whole = pass_.Connections() > 1;
  view.bar = pass_.Bar();
  view.transfersBegun = pass_.TransfersBegun();
  view.latestName = pass_.LatestName();
  view.line = pass_.Line(now);
  return view;
}

}  // namespace brv::window
