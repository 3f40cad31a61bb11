// Kept under Qt: what Qt draws of the progress (bar, line, frames) and Qt's event loop taking reports.
// The download progress display as Qt draws it: the bar's width and colours,
// the whole pass's line, the animations' frames, and reports reaching a
// running event loop. The display's rules are tested over the fake toolkit
// (tests/window/progress_test.cpp).
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <thread>

#include "launcher/frame_animation.h"
#include "launcher/progress_bar.h"
#include "launcher/shadow_label.h"
#include "tests/launcher/window_fixture.h"

namespace brv::test {
namespace {

using namespace launcher;

class ProgressTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    MakeWindow();
    Show(false);
    window().ShowScreen(ScreenLoading);
  }
};

TEST_F(ProgressTest, TheDrawnBarFollowsTheTransfer) {
  auto* bar = Find<ProgressBar>("jgpbLoad");
  window().IdHTTPDownloadFileWorkBegin(8'000'000'000LL);  // beyond 32 bits
  window().IdHTTPDownloadFileWork(4'000'000'000LL);
  EXPECT_EQ(bar->BarWidth(), bar->width() / 2);
  window().IdHTTPDownloadFileWork(8'000'000'000LL);
  EXPECT_EQ(bar->BarWidth(), bar->width());
  // A new transfer starts from an empty bar.
  window().IdHTTPDownloadFileWorkBegin(10);
  EXPECT_EQ(bar->BarWidth(), 0);
}

TEST_F(ProgressTest, TheBarAndItsFrameShowTheSkinsColours) {
  const QColor bar(53, 137, 187), track(218, 223, 239);
  auto* progress = Find<ProgressBar>("jgpbLoad");
  window().IdHTTPDownloadFileWorkBegin(100);
  window().IdHTTPDownloadFileWork(50);
  const QImage drawn = progress->grab().toImage();
  const int middle = drawn.height() / 2;
  EXPECT_EQ(drawn.pixelColor(2, middle), bar);
  EXPECT_EQ(drawn.pixelColor(progress->BarWidth() - 2, middle), bar);
  EXPECT_EQ(drawn.pixelColor(progress->BarWidth() + 2, middle), track);
  EXPECT_EQ(drawn.pixelColor(drawn.width() - 2, middle), track);

  // The frame around it: two pixels of the track's colour at every edge.
  QWidget* frame = Widget("sLoad");
  const QImage framed = frame->grab().toImage();
  for (const QPoint at : {QPoint(0, 13), QPoint(1, 13), QPoint(289, 13), QPoint(288, 13), QPoint(145, 0),
                          QPoint(145, 1), QPoint(145, 25), QPoint(145, 24)})
    EXPECT_EQ(framed.pixelColor(at), track) << at.x() << "," << at.y();
}

TEST_F(ProgressTest, ReportsFromAnUpdaterReachTheWindowWhileItsEventLoopRuns) {
  // An updater's thread reports a long transfer without waiting for the
  // window; the window's thread keeps its timers and paints.
  auto* bar = Find<ProgressBar>("jgpbLoad");
  auto* label = Find<ShadowLabel>("jlDownloadFileName");
  constexpr std::int64_t kReports = 20000;
  std::atomic<bool> done{false};
  int ticks = 0;
  qint64 lastTick = 0, longestGap = 0;
  QElapsedTimer clock;
  QTimer tick;
  tick.setInterval(1);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    ++ticks;
    longestGap = std::max(longestGap, clock.elapsed() - lastTick);
    lastTick = clock.elapsed();
  });
  tick.start();
  clock.start();
  std::thread updater([&] {
    update::UpdateHost& host = window();
    host.TransferBegin(kReports * 100);
    for (std::int64_t i = 1; i <= kReports; ++i) host.TransferProgress(i * 100, "big.jar");
    done = true;
  });
  ASSERT_TRUE(WaitUntil([&] { return done.load(); }, std::chrono::seconds(60)));
  updater.join();
  // The updater does not wait for the window: the last report is shown at
  // the window's next progress frame.
  ASSERT_TRUE(WaitUntil([&] { return bar->Position() == kReports * 100; }, std::chrono::seconds(2)));
  const qint64 elapsed = clock.elapsed();
  tick.stop();
  EXPECT_EQ(bar->Maximum(), kReports * 100);
  EXPECT_EQ(bar->BarWidth(), bar->width());
  EXPECT_EQ(label->Text(), std::string("big.jar"));
  EXPECT_GT(ticks, 0) << "the window's timers ran during the transfer";
  // Throughout it: a frozen loop would leave a gap as long as the transfer.
  // The bound is loose for a busy machine; the benchmark measures the pauses.
  longestGap = std::max(longestGap, elapsed - lastTick);
  EXPECT_LT(longestGap, 1000) << "of " << elapsed << " ms";
  // Repainted at most once a frame, and at least at the first report.
  EXPECT_GE(window().ProgressRepaints(), 1);
  EXPECT_LE(window().ProgressRepaints(), elapsed / window::TfrmBrindlevaleLauncher::kProgressFrameMs + 2);
}

// The box around the pixels where two pictures of the same size differ.
QRect Differing(const QImage& one, const QImage& other) {
  int left = one.width(), right = -1, top = one.height(), bottom = -1;
  for (int y = 0; y < one.height(); ++y)
    for (int x = 0; x < one.width(); ++x)
      if (one.pixel(x, y) != other.pixel(x, y)) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

TEST_F(ProgressTest, TheWholePassLineIsDrawnBelowTheLabelOnOneLineAcrossThePanel) {
  update::UpdateHost& host = window();
  host.PassBegin(400, 8);
  host.PassTransferBegin(0, 146'600'000, 0, "minecraft.jar");
  host.PassTransferProgress(0, 35'200'000);
  auto* line = Find<ShadowLabel>("jlDownloadProgress");
  auto* name = Find<ShadowLabel>("jlDownloadFileName");
  ASSERT_TRUE(WaitUntil([&] { return line->Text().rfind("Файлы: 0 из 400 · 35,2 из ≈", 0) == 0; },
                        std::chrono::seconds(5)))
      << line->Text();
  ASSERT_TRUE(Shown("jlDownloadProgress"));
  // Below the file's name and the busy indicator, in the panel's typeface
  // at the small size, on one line that fits the panel.
  EXPECT_GE(line->y(), name->geometry().bottom());
  EXPECT_GE(line->y(), Widget("jbaWaitDownload")->y() + 20);
  EXPECT_LE(line->geometry().bottom(), Widget("jpInfo")->height() - 6);
  EXPECT_EQ(line->font().family(), name->font().family());
  EXPECT_EQ(line->font().pixelSize(), 11);
  EXPECT_FALSE(line->font().bold());
  const QString example = QStringLiteral("Файлы: 120 из 400 · 35,2 из 146,6 МБ · 4,1 МБ/с · осталось 0:27");
  EXPECT_LE(line->fontMetrics().horizontalAdvance(example), line->width());

  // The pass ends, so that its line stays as the test sets it.
  host.PassEnd();
  auto* bar = Find<ProgressBar>("jgpbLoad");
  ASSERT_TRUE(WaitUntil([&] { return bar->Position() == bar->Maximum(); }, std::chrono::seconds(5)));

  // Drawn on the window as the user sees it: the text (with its shadow),
  // against the same window without it, centred in the line's box, on one
  // line inside it.
  QWidget* shown = Widget("jpInfo")->window();
  line->SetText(example.toStdString());
  QApplication::processEvents();
  const QImage with = shown->grab().toImage();
  line->SetText("");
  QApplication::processEvents();
  const QImage without = shown->grab().toImage();
  const QRect box(line->mapTo(shown, QPoint(0, 0)), line->size());
  const QRect ink = Differing(with, without);
  ASSERT_FALSE(ink.isNull()) << "no text drawn";
  EXPECT_TRUE(box.contains(ink)) << "one line inside its box";
  const int width = line->fontMetrics().horizontalAdvance(example);
  EXPECT_NEAR(ink.width(), width, 4);
  EXPECT_NEAR(ink.left() - box.left(), (box.width() - width) / 2, 3) << "centred";
}

TEST_F(ProgressTest, TheAnimationsLoopOverTheirFrames) {
  for (const char* name : {"jbaWait", "jbaWaitDownload"}) {
    SCOPED_TRACE(name);
    auto* animation = Find<FrameAnimation>(name);
    ASSERT_EQ(animation->FrameCount(), 3) << "the skin's animation frames are embedded";
    // Each step shows the next frame, the last one followed by the first. The
    // event loop runs the frame timer at most once per pass, so no step is missed.
    std::vector<int> seen{animation->CurrentFrame()};
    EXPECT_TRUE(WaitUntil(
        [&] {
          if (animation->CurrentFrame() != seen.back()) seen.push_back(animation->CurrentFrame());
          return seen.size() >= 5;
        },
        std::chrono::seconds(10)));
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i], (seen[i - 1] + 1) % 3) << "step " << i;
  }
}

}  // namespace
}  // namespace brv::test
