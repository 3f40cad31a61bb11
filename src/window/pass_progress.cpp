/*
 * Turns the reports of single transfers into running totals for a pass, from which Bar and Line
 * read their figures. Begin resets everything and must come first, since reports outside a pass
 * are dropped. Each transfer then goes through begin, progress and end, and once it is over,
 * further reports for it are ignored. Bar and Line both change state: one remembers the highest
 * position, the other keeps the speed samples.
 */
#include "window/pass_progress.h"

#include <algorithm>
#include <cmath>

namespace brv::window {

void PassProgress::Begin(std::size_t files, int connections, Clock::time_point now) {
  // Saved across the reset below, which would otherwise return the pass number to 0.
  const std::uint64_t passes = passes_ + 1;
  *this = PassProgress();
  passes_ = passes;
  active_ = true;
  connections_ = connections;
  files_.resize(files);
  began_ = now;
  // A zero sample at the start gives the first speed something to be measured from.
  samples_.push_back({now, 0});
}

PassProgress::File* PassProgress::Find(std::size_t file) {
  // A report outside the pass (none begun, or a number beyond its files) is
  // no part of it.
  if (!active_ || file >= files_.size()) return nullptr;
  return &files_[file];
}

// Takes the file's share out of the totals as its fields stand, so it must run before they change,
// with Count after. The two mirror each other branch for branch; a new total belongs in both.
void PassProgress::Forget(File& file) {
  if (file.lengthKnown) {
    --lengthsKnown_;
    lengthsSum_ -= file.length;
  }
  if (file.over) {
    --over_;
    if (file.ok) {
      --fetched_;
      bytesDone_ -= file.length;
    }
  } else if (file.begun) {
    bytesDone_ -= file.resumed + file.count;
  }
}

void PassProgress::Count(File& file) {
  if (file.lengthKnown) {
    ++lengthsKnown_;
    lengthsSum_ += file.length;
  }
  if (file.over) {
    // A failed file counts as over, but adds no fetched file and no bytes done.
    ++over_;
    if (file.ok) {
      ++fetched_;
      bytesDone_ += file.length;
    }
  } else if (file.begun) {
    bytesDone_ += file.resumed + file.count;
  }
}

void PassProgress::TransferBegin(std::size_t index, std::int64_t total, std::int64_t resumed, const std::string& name) {
  File* file = Find(index);
  if (!file || file->over) return;
  Forget(*file);
  // A restarted transfer is already listed; listing it twice would count its share twice in Bar.
  if (!file->begun) underWay_.push_back(index);
  file->begun = true;
  file->total = std::max<std::int64_t>(total, 0);
  file->resumed = std::max<std::int64_t>(resumed, 0);
  file->count = 0;
  file->lengthKnown = file->total > 0;
  // With 300 bytes resumed and a body of 700, the whole file is 1000 long.
  file->length = file->lengthKnown ? file->resumed + file->total : 0;
  Count(*file);
  latestName_ = name;
  ++transfersBegun_;
}

void PassProgress::TransferProgress(std::size_t index, std::int64_t count) {
  File* file = Find(index);
  if (!file || !file->begun || file->over) return;
  count = std::max<std::int64_t>(count, 0);
  // Only growth counts as received, so resumed bytes never raise the speed, while a body sent
  // again does.
  if (count > file->count) received_ += count - file->count;
  bytesDone_ += count - file->count;
  file->count = count;
}

void PassProgress::TransferEnd(std::size_t index, bool ok) {
  File* file = Find(index);
  if (!file || file->over) return;
  Forget(*file);
  file->over = true;
  file->ok = ok;
  // A fetched file whose length was not announced is as long as what came.
  if (ok && !file->lengthKnown) {
    file->lengthKnown = true;
    file->length = file->resumed + file->count;
  }
  Count(*file);
  underWay_.erase(std::remove(underWay_.begin(), underWay_.end(), index), underWay_.end());
}

void PassProgress::End() {
  if (!active_) return;
  active_ = false;
  barShown_ = kBarMaximum;
}

std::int64_t PassProgress::Bar() {
  if (!active_ || files_.empty()) return barShown_;
  double units = static_cast<double>(over_);
  // Example: of 4 files one is over and one has 300 resumed plus 200 received of 1000, so 1.5 / 4
  // gives 375,000.
  for (std::size_t index : underWay_) {
    const File& file = files_[index];
    if (file.total <= 0) continue;  // no share before its length is known
    const double whole = static_cast<double>(file.resumed + file.total);
    units += std::min(1.0, static_cast<double>(file.resumed + file.count) / whole);
  }
  const auto position = static_cast<std::int64_t>(units / static_cast<double>(files_.size()) * kBarMaximum);
  // The lower bound holds the bar still when a restarted transfer loses its share.
  barShown_ = std::clamp(position, barShown_, kBarMaximum);
  return barShown_;
}

std::string Megabytes(std::int64_t bytes) {
  const std::int64_t tenths = std::max<std::int64_t>(bytes, 0) / 100'000;
  return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10);
}

std::string Duration(std::int64_t seconds) {
  seconds = std::max<std::int64_t>(seconds, 0);
  const auto two = [](std::int64_t value) { return (value < 10 ? "0" : "") + std::to_string(value); };
  const std::int64_t hours = seconds / 3600, minutes = seconds / 60 % 60, rest = seconds % 60;
  if (hours > 0) return std::to_string(hours) + ":" + two(minutes) + ":" + two(rest);
  return std::to_string(minutes) + ":" + two(rest);
}

std::string PassProgress::Line(Clock::time_point now) {
  // Samples are added only at a later time, which keeps them in time order.
  if (samples_.empty() || now > samples_.back().at) samples_.push_back({now, received_});
  // The oldest sample kept is the last one at least a speed window old.
  while (samples_.size() >= 2 && samples_[1].at <= now - kSpeedWindow) samples_.pop_front();

  const std::size_t files = files_.size();
  std::string line = "Файлы: " + std::to_string(fetched_) + " из " + std::to_string(files) + " · ";

  // The megabytes to do: every length known, or estimated from the known
  // ones for the files whose length is not known yet.
  bool totalKnown = lengthsKnown_ == files;
  bool totalEstimated = !totalKnown && lengthsKnown_ > 0;
  std::int64_t total = lengthsSum_;
  if (totalEstimated) {
    const double average = static_cast<double>(lengthsSum_) / static_cast<double>(lengthsKnown_);
    // Known lengths of 10 and 30 MB among 5 files average 20, so the other three add 60 and the
    // estimate is 100.
    total += static_cast<std::int64_t>(average * static_cast<double>(files - lengthsKnown_));
    // Bytes of transfers with unknown length are in bytesDone_ but not in lengthsSum_, so the
    // estimate could fall below what is done.
    total = std::max(total, bytesDone_);
  }
  line += Megabytes(bytesDone_);
  if (totalKnown)
    line += " из " + Megabytes(total) + " МБ";
  else if (totalEstimated)
    line += " из ≈" + Megabytes(total) + " МБ";
  else
    line += " МБ";

  const Sample& base = samples_.front();
  // The second condition keeps the division below from having zero seconds.
  const bool speedKnown = now - began_ >= kFirstSpeed && now > base.at;
  double speed = 0;  // bytes a second
  if (speedKnown) {
    const double seconds = std::chrono::duration<double>(now - base.at).count();
    speed = static_cast<double>(received_ - base.received) / seconds;
    const auto tenths = static_cast<std::int64_t>(std::llround(speed / 100'000));
    line += " · " + std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " МБ/с";
  } else {
    line += " · — МБ/с";
  }

  const std::int64_t remaining = std::max<std::int64_t>(total - bytesDone_, 0);
  if (totalKnown && remaining == 0)
    line += " · осталось " + Duration(0);
  else if ((totalKnown || totalEstimated) && speed > 0)
    line += " · осталось " + Duration(static_cast<std::int64_t>(std::ceil(static_cast<double>(remaining) / speed)));
  else
    line += " · осталось —";
  return line;
}

}  // namespace brv::window
