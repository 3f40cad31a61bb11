// The download progress display: the label's rule, the updaters' reports
// handed over without waiting, frame by frame, every file named.
#include <atomic>
#include <thread>

#include "codec/cp1251.h"
#include "tests/support/progress_labels.h"
#include "tests/window/window_fixture.h"

namespace brv::test {
namespace {

class ProgressDisplayTest : public FakeWindowTest {
 protected:
  void SetUp() override {
    FakeWindowTest::SetUp();
    MakeWindow();
    Show(false);
    window().ShowScreen(ScreenLoading);
  }
  FakeLabel& Label() { return Get<FakeLabel>("jlDownloadFileName"); }
  FakeProgressBar& Bar() { return Get<FakeProgressBar>("jgpbLoad"); }
};

TEST_F(ProgressDisplayTest, TheLabelSummarisesSettingsAndSoundsAndNamesEverythingElse) {
  for (const ProgressLabel& test : kProgressLabels) {
    SCOPED_TRACE(test.name);
    window().IdHTTPDownloadFileWork(5, codec::Utf8ToCp1251(test.name));
    EXPECT_EQ(Label().Text(), test.label ? std::string(test.label) : test.name);
    EXPECT_EQ(Get<FakeAnimation>("jbaWaitDownload").Visible(), test.animation);
    EXPECT_EQ(Bar().Position(), 5);
  }
}

TEST_F(ProgressDisplayTest, AnUpdaterNeverWaitsForTheWindowAndEveryFileIsNamedAtTheNextFrame) {
  // The window's thread does nothing while the updater reports 40 files of
  // 1,000 blocks each: with a hand-over that waited, the updater would hang.
  constexpr int kFiles = 40, kBlocks = 1000;
  std::atomic<bool> done{false};
  std::thread updater([&] {
    update::UpdateHost& host = window();
    for (int file = 0; file < kFiles; ++file) {
      host.TransferBegin(kBlocks * 16384);
      const std::string name = "mods/mod" + std::to_string(file) + ".jar";
      for (int block = 1; block <= kBlocks; ++block) host.TransferProgress(block * 16384, name);
    }
    done = true;
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  updater.join();
  ASSERT_TRUE(done.load());
  EXPECT_EQ(Label().shownTexts.size(), 0u) << "nothing shown before the window's thread runs";

  kit().operations.clear();
  Timer("tProgressFrame").Fire();
  std::vector<std::string> expected;
  for (int file = 0; file < kFiles; ++file) expected.push_back("mods/mod" + std::to_string(file) + ".jar");
  EXPECT_EQ(Label().shownTexts, expected) << "every file, in order, once";
  EXPECT_EQ(Bar().Maximum(), kBlocks * 16384);
  EXPECT_EQ(Bar().Position(), kBlocks * 16384);
  EXPECT_EQ(kit().OperationCount("repaint"), 1) << "one repaint for the frame";

  // Nothing new: the next frames do nothing.
  Timer("tProgressFrame").Fire();
  EXPECT_EQ(Label().shownTexts.size(), expected.size());
  EXPECT_EQ(kit().OperationCount("repaint"), 1);
}

TEST_F(ProgressDisplayTest, TheWindowIsRepaintedAtMostOncePerFrame) {
  window().IdHTTPDownloadFileWorkBegin(1 << 20);
  const auto started = std::chrono::steady_clock::now();
  kit().operations.clear();
  int reports = 0;
  while (std::chrono::steady_clock::now() - started < std::chrono::milliseconds(120)) {
    window().IdHTTPDownloadFileWork(++reports, "big.jar");
  }
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  EXPECT_GE(kit().OperationCount("repaint"), 1);
  EXPECT_LE(kit().OperationCount("repaint"), elapsed.count() / window::TfrmBrindlevaleLauncher::kProgressFrameMs + 1);
  EXPECT_GT(reports, 1000);
  EXPECT_EQ(Bar().Position(), reports) << "the bar follows every report";
}

TEST_F(ProgressDisplayTest, AStepOfTheUpdaterComesAfterTheReportsBeforeIt) {
  std::thread updater([&] {
    update::UpdateHost& host = window();
    host.TransferBegin(100);
    host.TransferProgress(40, "first.jar");
    host.CheckPhaseStep(codec::Utf8ToCp1251("Проверка файлов клиента..."));
    host.TransferBegin(200);
    host.TransferProgress(50, "second.jar");
    host.FailureStep();
  });
  ASSERT_TRUE(WaitUntil([&] { return Shown("jiInfoClose"); }));
  updater.join();
  EXPECT_EQ(Label().shownTexts,
            (std::vector<std::string>{"first.jar", "Проверка файлов клиента...", "second.jar"}));
  EXPECT_FALSE(Shown("jgpbLoad"));
  EXPECT_EQ(Bar().Position(), 50);
}

TEST_F(ProgressDisplayTest, TheBarFollowsTheTransferBeyond32BitsAndEachTransferStartsEmpty) {
  window().IdHTTPDownloadFileWorkBegin(8'000'000'000LL);
  EXPECT_EQ(Bar().Maximum(), 8'000'000'000LL);
  EXPECT_EQ(Bar().Position(), 0);
  window().IdHTTPDownloadFileWork(4'000'000'000LL);
  EXPECT_EQ(Bar().Position(), 4'000'000'000LL);
  window().IdHTTPDownloadFileWork(8'000'000'000LL);
  EXPECT_EQ(Bar().Position(), 8'000'000'000LL);
  window().IdHTTPDownloadFileWorkBegin(10);
  EXPECT_EQ(Bar().Maximum(), 10);
  EXPECT_EQ(Bar().Position(), 0);
}

TEST_F(ProgressDisplayTest, TheCheckPhaseShowsItsNoticeWithAFullBar) {
  update::UpdateHost& host = window();
  window().IdHTTPDownloadFileWorkBegin(1000);
  host.CheckPhaseStep(codec::Utf8ToCp1251("Проверка файлов клиента..."));
  EXPECT_EQ(Bar().Maximum(), 100);
  EXPECT_EQ(Bar().Position(), 100);
  EXPECT_EQ(Label().Text(), std::string("Проверка файлов клиента..."));
  EXPECT_FALSE(Get<FakeAnimation>("jbaWaitDownload").Visible());
}

TEST_F(ProgressDisplayTest, AFailureDropsTheConnectionAndShowsTheNoConnectionNotice) {
  update::UpdateHost& host = window();
  std::thread updater([&] { host.FailureStep(); });
  ASSERT_TRUE(WaitUntil([&] { return Shown("jiInfoClose"); }));
  updater.join();
  EXPECT_TRUE(Shown("jpInfo"));
  EXPECT_FALSE(Shown("jgpbLoad"));
  EXPECT_FALSE(Shown("jlDownloadFileName"));
}

}  // namespace
}  // namespace brv::test
