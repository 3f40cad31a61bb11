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
  FakeLabel& Line() { return Get<FakeLabel>("jlDownloadProgress"); }
  // A transfer of the pass as the updater reports it: the whole pass's
  // reports and, interleaved, those of the single transfer.
  static void Begins(update::UpdateHost& host, std::size_t file, std::int64_t total, const std::string& name) {
    host.TransferBegin(total);
    host.PassTransferBegin(file, total, 0, name);
  }
  static void Moves(update::UpdateHost& host, std::size_t file, std::int64_t count, const std::string& name) {
    host.TransferProgress(count, name);
    host.PassTransferProgress(file, count);
  }
};

TEST_F(ProgressDisplayTest, TheLabelSummarisesSettingsAndSoundsAndNamesEverythingElse) {
  for (const ProgressLabel& test : kProgressLabels) {
    SCOPED_TRACE(test.name);
    // The window takes the name in CP1251 while the label's text is compared in UTF-8, so this
    // also covers the conversion of names outside ASCII.
    window().IdHTTPDownloadFileWork(5, codec::Utf8ToCp1251(test.name));
    // A row without a label expects the name itself; otherwise the summary text replaces it.
    EXPECT_EQ(Label().Text(), test.label ? std::string(test.label) : test.name);
    EXPECT_EQ(Get<FakeAnimation>("jbaWaitDownload").Visible(), test.animation);
    EXPECT_EQ(Bar().Position(), 5);
  }
}

TEST_F(ProgressDisplayTest, AnUpdaterNeverWaitsForTheWindowAndEveryFileIsNamedAtTheNextFrame) {
  // The window's thread does nothing while the updater reports 40 files of
  // 1,000 blocks each: with a hand-over that waited, the updater would hang.
  constexpr int kFiles = 40, kBlocks = 1000;
  // Written by the updater's thread and read by this one, hence atomic.
  std::atomic<bool> done{false};
  std::thread updater([&] {
    update::UpdateHost& host = window();
    for (int file = 0; file < kFiles; ++file) {
      // The total is 1000 * 16384 = 16,384,000 bytes, which the last block of each file reaches
      // exactly.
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
  // Checked after the updater has finished: all 40,000 reports were accepted, yet none has touched
  // the label.
  EXPECT_EQ(Label().shownTexts.size(), 0u) << "nothing shown before the window's thread runs";

  // Drops the repaints made while the loading screen was set up, so the count below belongs to the
  // fired frame alone.
  kit().operations.clear();
  Timer("tProgressFrame").Fire();
  std::vector<std::string> expected;
  for (int file = 0; file < kFiles; ++file) expected.push_back("mods/mod" + std::to_string(file) + ".jar");
  EXPECT_EQ(Label().shownTexts, expected) << "every file, in order, once";
  EXPECT_EQ(Bar().Maximum(), kBlocks * 16384);
  // Only the state after the last file remains on the bar, in contrast to the label, which has to
  // pass through every name.
  EXPECT_EQ(Bar().Position(), kBlocks * 16384);
  EXPECT_EQ(kit().OperationCount("repaint"), 1) << "one repaint for the frame";

  // Nothing new: the next frames do nothing.
  Timer("tProgressFrame").Fire();
  EXPECT_EQ(Label().shownTexts.size(), expected.size());
  // The operations were not cleared again, so a count still at 1 means the second tick painted
  // nothing.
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
  // Measured after the loop, so that it also covers the last report, which may start just before
  // the 120 ms are over.
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  EXPECT_GE(kit().OperationCount("repaint"), 1);
  // One repaint is allowed for each full frame in the elapsed time, and one more for the first
  // report, which need not wait for a frame to pass.
  EXPECT_LE(kit().OperationCount("repaint"), elapsed.count() / window::TfrmBrindlevaleLauncher::kProgressFrameMs + 1);
  // Makes the limit above mean something: with only a few reports, one repaint for each would stay
  // within it too.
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
  // This thread is the window's own, so the updater's steps are carried out during this wait.
  // Joining first would leave a step that waits for the window without an answer.
  ASSERT_TRUE(WaitUntil([&] { return Shown("jiInfoClose"); }));
  updater.join();
  EXPECT_EQ(Label().shownTexts,
            (std::vector<std::string>{"first.jar", "Проверка файлов клиента...", "second.jar"}));
  EXPECT_FALSE(Shown("jgpbLoad"));
  // The bar is hidden by now but keeps 50 of 200, which proves that the last report was applied
  // before the failure screen came up.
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

TEST_F(ProgressDisplayTest, OverSeveralConnectionsTheBarShowsTheWholePassAndTheLabelTheFileBegunLast) {
  update::UpdateHost& host = window();
  EXPECT_FALSE(Shown("jlDownloadProgress"));
  // From the updater's thread, as the fetch reports.
  std::thread([&] {
    host.PassBegin(4, 8);
    Begins(host, 0, 1'000'000, "minecraft.jar");
    Begins(host, 1, 2'000'000, "assets/sound/rain.ogg");
    Begins(host, 2, 1'000'000, "config/forge.cfg");
    Moves(host, 2, 1'000'000, "config/forge.cfg");
    host.PassTransferEnd(2, true);
    Moves(host, 1, 1'000'000, "assets/sound/rain.ogg");
    Moves(host, 0, 250'000, "minecraft.jar");
  }).join();
  EXPECT_EQ(Label().shownTexts.size(), 0u) << "nothing shown before the frame";

  Timer("tProgressFrame").Fire();
  EXPECT_EQ(Bar().Maximum(), window::PassProgress::kBarMaximum);
  EXPECT_EQ(Bar().Position(), 437'500) << "one file of four over, a half and a quarter under way";
  // The single transfers' reports do not reach the label: it names the file
  // that began last, by the label's rule.
  EXPECT_EQ(Label().shownTexts, std::vector<std::string>{"Обновление параметров.."});
  EXPECT_TRUE(Get<FakeAnimation>("jbaWaitDownload").Visible());
  EXPECT_TRUE(Shown("jlDownloadProgress"));
  EXPECT_EQ(Line().Text().rfind("Файлы: 1 из 4 · 2,2 из ≈5,3 МБ · ", 0), 0u) << Line().Text();

  // A transfer started over moves the bar back by nothing; the file begun
  // last names itself.
  std::thread([&] {
    Begins(host, 1, 2'000'000, "assets/sound/rain.ogg");
    Begins(host, 3, 1'000'000, "libraries/lwjgl.jar");
  }).join();
  Timer("tProgressFrame").Fire();
  EXPECT_EQ(Bar().Position(), 437'500);
  EXPECT_EQ(Label().Text(), "libraries/lwjgl.jar");
  EXPECT_FALSE(Get<FakeAnimation>("jbaWaitDownload").Visible());

  std::thread([&] {
    for (std::size_t file : {0u, 1u, 3u}) host.PassTransferEnd(file, true);
    host.PassEnd();
  }).join();
  Timer("tProgressFrame").Fire();
  EXPECT_EQ(Bar().Position(), Bar().Maximum());
  EXPECT_EQ(Line().Text().rfind("Файлы: 4 из 4 · 5,0 из 5,0 МБ · ", 0), 0u) << Line().Text();
  const std::size_t texts = Line().shownTexts.size();
  Timer("tProgressFrame").Fire();
  EXPECT_EQ(Line().shownTexts.size(), texts) << "an ended pass's line stays as it is";
}

TEST_F(ProgressDisplayTest, OverOneConnectionTheBarAndLabelFollowEachTransferAndTheLineCountsThePass) {
  update::UpdateHost& host = window();
  std::thread([&] {
    host.PassBegin(2, 1);
    Begins(host, 0, 100, "minecraft.jar");
    Moves(host, 0, 100, "minecraft.jar");
    host.PassTransferEnd(0, true);
    Begins(host, 1, 300, "config/forge.cfg");
    Moves(host, 1, 120, "config/forge.cfg");
  }).join();
  EXPECT_EQ(Label().shownTexts.size(), 0u);
  Timer("tProgressFrame").Fire();
  EXPECT_EQ(Label().shownTexts, (std::vector<std::string>{"minecraft.jar", "Обновление параметров.."}));
  EXPECT_EQ(Bar().Maximum(), 300);
  EXPECT_EQ(Bar().Position(), 120);
  EXPECT_TRUE(Shown("jlDownloadProgress"));
  EXPECT_EQ(Line().Text().rfind("Файлы: 1 из 2 · 0,0 из 0,0 МБ · ", 0), 0u) << Line().Text();
  std::thread([&] { host.PassEnd(); }).join();
  Timer("tProgressFrame").Fire();
  EXPECT_EQ(Bar().Position(), 120) << "the end of the pass leaves a transfer's bar as it is";
}

TEST_F(ProgressDisplayTest, TheLineBelongsToTheLoadingScreen) {
  std::thread updater([&] {
    update::UpdateHost& host = window();
    host.PassBegin(2, 8);
    host.PassTransferBegin(0, 100, 0, "a.jar");
    host.PassTransferEnd(0, false);
    host.FailureStep();
    // The other transfer still ends after the failure step.
    host.PassTransferBegin(1, 100, 0, "b.jar");
    host.PassTransferEnd(1, true);
    host.PassEnd();
  });
  ASSERT_TRUE(WaitUntil([&] { return Shown("jiInfoClose"); }));
  updater.join();
  Timer("tProgressFrame").Fire();
  EXPECT_FALSE(Shown("jlDownloadProgress"));
  EXPECT_EQ(Line().Text().rfind("Файлы: 1 из 2 · ", 0), 0u) << "kept up while hidden: " << Line().Text();

  // The next pass's line comes with the loading screen.
  window().ShowScreen(ScreenLoading);
  EXPECT_FALSE(Shown("jlDownloadProgress"));
  window().PassBegin(3, 8);
  Timer("tProgressFrame").Fire();
  EXPECT_TRUE(Shown("jlDownloadProgress"));
  EXPECT_EQ(Line().Text().rfind("Файлы: 0 из 3 · 0,0 МБ · ", 0), 0u) << Line().Text();
  EXPECT_EQ(Bar().Position(), 0);
}

}  // namespace
}  // namespace brv::test
