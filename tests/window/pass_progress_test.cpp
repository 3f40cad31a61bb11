// The whole-pass progress model: report sequences as a fetch of several
// transfers at once gives them (in any order, failed, of unknown length,
// resumed, started over), the bar that never moves back and the line's forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window/pass_progress.h"

namespace brv::test {
namespace {

using window::PassProgress;
using namespace std::chrono_literals;

constexpr std::int64_t kMb = 1'000'000;

struct Report {
  enum Kind { Begin, Progress, Done, Failed } kind;
  std::size_t file;
  std::int64_t bytes = 0;  // Begin: the body's length; Progress: the count so far
  std::int64_t resumed = 0;
  const char* name = "";
};

Report Begins(std::size_t file, std::int64_t total, const char* name = "", std::int64_t resumed = 0) {
  return {Report::Begin, file, total, resumed, name};
}
Report Moves(std::size_t file, std::int64_t count) { return {Report::Progress, file, count}; }
Report Ends(std::size_t file) { return {Report::Done, file}; }
Report Fails(std::size_t file) { return {Report::Failed, file}; }

// Feeds the reports one by one; the bar is read after each and must never
// be less than the reading before.
void Feed(PassProgress& pass, const std::vector<Report>& reports) {
  std::int64_t shown = pass.Bar();
  for (const Report& report : reports) {
    switch (report.kind) {
      case Report::Begin: pass.TransferBegin(report.file, report.bytes, report.resumed, report.name); break;
      case Report::Progress: pass.TransferProgress(report.file, report.bytes); break;
      case Report::Done: pass.TransferEnd(report.file, true); break;
      case Report::Failed: pass.TransferEnd(report.file, false); break;
    }
    const std::int64_t bar = pass.Bar();
    EXPECT_GE(bar, shown) << "the bar moved back at the report of file " << report.file;
    shown = bar;
  }
}

struct Sequence {
  const char* what;
  std::size_t files;
  std::vector<Report> reports;
  std::int64_t bar;     // of PassProgress::kBarMaximum
  const char* name;     // the file that began last
  const char* line;     // two seconds after the pass began
};

TEST(PassProgress, ReportSequencesGiveTheBarTheNameAndTheLine) {
  const std::vector<Sequence> sequences = {
      {"one file after another", 2,
       {Begins(0, kMb, "a.jar"), Moves(0, kMb / 2), Moves(0, kMb), Ends(0), Begins(1, kMb, "b.jar"), Moves(1, kMb),
        Ends(1)},
       1'000'000, "b.jar", "Файлы: 2 из 2 · 2,0 из 2,0 МБ · 1,0 МБ/с · осталось 0:00"},
      {"transfers that end out of order", 4,
       {Begins(0, kMb, "a.jar"), Begins(1, 2 * kMb, "b.jar"), Begins(2, kMb, "c.ogg"), Moves(2, kMb), Ends(2),
        Moves(1, kMb), Moves(0, kMb / 4)},
       437'500, "c.ogg", "Файлы: 1 из 4 · 2,2 из ≈5,3 МБ · 1,1 МБ/с · осталось 0:03"},
      {"a failed transfer is over for the bar, not fetched", 2,
       {Begins(0, kMb, "a.jar"), Moves(0, 400'000), Fails(0), Begins(1, kMb, "b.jar"), Moves(1, kMb), Ends(1)},
       1'000'000, "b.jar", "Файлы: 1 из 2 · 1,0 из 2,0 МБ · 0,7 МБ/с · осталось 0:02"},
      {"bodies of unknown length have no share of the bar", 2,
       {Begins(0, 0, "a.jar"), Moves(0, 3 * kMb), Begins(1, 0, "b.jar")},
       0, "b.jar", "Файлы: 0 из 2 · 3,0 МБ · 1,5 МБ/с · осталось —"},
      {"a body of unknown length is as long as what came when it ends", 2,
       {Begins(0, 0, "a.jar"), Moves(0, 3 * kMb), Ends(0), Begins(1, 0, "b.jar"), Moves(1, kMb)},
       500'000, "b.jar", "Файлы: 1 из 2 · 4,0 из ≈6,0 МБ · 2,0 МБ/с · осталось 0:01"},
      {"a resumed transfer: the kept bytes are done, not received now", 1,
       {Begins(0, kMb, "big.jar", 3 * kMb), Moves(0, 600'000)},
       900'000, "big.jar", "Файлы: 0 из 1 · 3,6 из 4,0 МБ · 0,3 МБ/с · осталось 0:02"},
      {"a transfer that starts over leaves the bar where it was", 1,
       {Begins(0, kMb, "a.jar"), Moves(0, 800'000), Begins(0, kMb, "a.jar"), Moves(0, 200'000)},
       800'000, "a.jar", "Файлы: 0 из 1 · 0,2 из 1,0 МБ · 0,5 МБ/с · осталось 0:02"},
      {"reports of files outside the pass are no part of it", 1,
       {Begins(7, kMb, "x.jar"), Moves(7, kMb), Moves(0, kMb), Begins(0, 2 * kMb, "a.jar"), Moves(0, kMb), Ends(3)},
       500'000, "a.jar", "Файлы: 0 из 1 · 1,0 из 2,0 МБ · 0,5 МБ/с · осталось 0:02"},
      {"nothing announced yet", 3, {}, 0, "", "Файлы: 0 из 3 · 0,0 МБ · 0,0 МБ/с · осталось —"},
      {"an hour and more to go", 1,
       {Begins(0, 100 * kMb, "client.jar"), Moves(0, 20'000)},
       200, "client.jar", "Файлы: 0 из 1 · 0,0 из 100,0 МБ · 0,0 МБ/с · осталось 2:46:38"},
  };
  const auto start = PassProgress::Clock::time_point() + 1h;
  for (const Sequence& sequence : sequences) {
    SCOPED_TRACE(sequence.what);
    PassProgress pass;
    pass.Begin(sequence.files, 8, start);
    EXPECT_EQ(pass.Bar(), 0);
    Feed(pass, sequence.reports);
    EXPECT_EQ(pass.Bar(), sequence.bar);
    EXPECT_EQ(pass.LatestName(), sequence.name);
    EXPECT_EQ(pass.Line(start + 2s), sequence.line);
    EXPECT_TRUE(pass.Active());
    // The end of the pass fills the bar, whatever came before.
    pass.End();
    EXPECT_FALSE(pass.Active());
    EXPECT_EQ(pass.Bar(), PassProgress::kBarMaximum);
    Feed(pass, {Begins(0, kMb, "late.jar"), Moves(0, 1)});
    EXPECT_EQ(pass.Bar(), PassProgress::kBarMaximum) << "a report after the end changes nothing";
  }
}

TEST(PassProgress, TheSpeedWaitsForItsFirstSecondAndFollowsTheLastFive) {
  const auto start = PassProgress::Clock::time_point() + 1h;
  PassProgress pass;
  pass.Begin(2, 8, start);
  pass.TransferBegin(0, 20 * kMb, 0, "a.jar");
  pass.TransferProgress(0, 5 * kMb);
  EXPECT_EQ(pass.Line(start + 500ms), "Файлы: 0 из 2 · 5,0 из ≈40,0 МБ · — МБ/с · осталось —");
  EXPECT_EQ(pass.Line(start + 1s), "Файлы: 0 из 2 · 5,0 из ≈40,0 МБ · 5,0 МБ/с · осталось 0:07");
  // Nothing more comes: five seconds later the speed is what came in them.
  EXPECT_EQ(pass.Line(start + 6s), "Файлы: 0 из 2 · 5,0 из ≈40,0 МБ · 0,0 МБ/с · осталось —");
  pass.TransferProgress(0, 6 * kMb);
  EXPECT_EQ(pass.Line(start + 8s), "Файлы: 0 из 2 · 6,0 из ≈40,0 МБ · 0,1 МБ/с · осталось 3:58");
}

TEST(PassProgress, APassOfNoFilesAndANewPassBeginAfresh) {
  const auto start = PassProgress::Clock::time_point() + 1h;
  PassProgress pass;
  EXPECT_EQ(pass.Passes(), 0u);
  pass.Begin(0, 8, start);
  EXPECT_EQ(pass.Bar(), 0);
  EXPECT_EQ(pass.Line(start + 2s), "Файлы: 0 из 0 · 0,0 из 0,0 МБ · 0,0 МБ/с · осталось 0:00");
  pass.End();
  EXPECT_EQ(pass.Bar(), PassProgress::kBarMaximum);

  pass.Begin(1, 1, start + 3s);
  EXPECT_EQ(pass.Passes(), 2u);
  EXPECT_EQ(pass.Connections(), 1);
  EXPECT_EQ(pass.Bar(), 0) << "a new pass starts from an empty bar";
  EXPECT_EQ(pass.TransfersBegun(), 0u);
  EXPECT_EQ(pass.LatestName(), "");
}

TEST(PassProgress, TheLinesNumbersInRussianForms) {
  const std::vector<std::pair<std::int64_t, const char*>> megabytes = {
      {0, "0,0"}, {99'999, "0,0"}, {100'000, "0,1"}, {35'200'000, "35,2"}, {146'659'999, "146,6"},
      {1'035'200'000, "1035,2"}, {-5, "0,0"}};
  for (const auto& [bytes, text] : megabytes) EXPECT_EQ(window::Megabytes(bytes), text) << bytes;
  const std::vector<std::pair<std::int64_t, const char*>> durations = {
      {0, "0:00"}, {27, "0:27"}, {60, "1:00"}, {725, "12:05"}, {3599, "59:59"}, {3600, "1:00:00"},
      {3727, "1:02:07"}, {36'000, "10:00:00"}};
  for (const auto& [seconds, text] : durations) EXPECT_EQ(window::Duration(seconds), text) << seconds;
}

}  // namespace
}  // namespace brv::test
