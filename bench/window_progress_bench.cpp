// window_progress_bench [MEGABYTES]: one large transfer (default 100 MB) from a
// server on loopback, fetched headless and then through the window the way an
// updater reports it (every progress report handed to the window, which shows
// the latest ones once per frame; the updater does not wait). Headless and
// windowed runs alternate, and the best of each is compared. Prints the
// times, their ratio, the number of reports, the repaints, the longest stall
// of the window's event loop during the transfer, and what one full repaint
// of the window costs.
// The window runs under Qt's offscreen platform unless QT_QPA_PLATFORM says
// otherwise (for example xcb on an Xvfb display).
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "launcher/qt_window.h"
#include "launcher/skin_style.h"
#include "window/window.h"
#include "tests/support/fault_server.h"
#include "tests/support/test_deployment.h"
#include "platform/folder_handle.h"
#include "update/download.h"

namespace {

using namespace brv;

class CountingObserver : public update::TransferObserver {
 public:
  void WorkBegin(std::int64_t) override {}
  void Work(std::int64_t) override { ++reports; }
  std::int64_t reports = 0;
};

// What an updater's transfer reports to the window (RunUpdatePass does the same).
class WindowObserver : public update::TransferObserver {
 public:
  WindowObserver(update::UpdateHost& window, const std::string& name) : window_(window), name_(name) {}
  void WorkBegin(std::int64_t total) override { window_.TransferBegin(total); }
  void Work(std::int64_t count) override { window_.TransferProgress(count, name_); }

 private:
  update::UpdateHost& window_;
  std::string name_;
};

double Seconds(const QElapsedTimer& clock) { return static_cast<double>(clock.nsecsElapsed()) / 1e9; }

}  // namespace

int main(int argc, char** argv) {
  const long megabytes = argc > 1 ? std::atol(argv[1]) : 100;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  QTemporaryDir home;
  qputenv("HOME", home.path().toLocal8Bit());
  qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
  int qtArgc = 1;
  QApplication application(qtArgc, argv);
  launcher::RegisterSkinFonts();

  std::string body(static_cast<std::size_t>(megabytes) << 20, '\0');
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 2654435761u >> 24);
  test::FaultServer server;
  server.SetHandler([&body](const test::RecordedRequest&) { return test::FaultReply::Body(body); });
  const std::string url = server.base() + "/launcher/files/big/bin/big.jar";
  const std::string target = home.path().toStdString() + "/big.jar";

  const deployment::Deployment deployment = test::DeploymentFor(server.base());
  window::WindowSetup setup;
  setup.deployment = &deployment;
  setup.endProgram = [] {};
  setup.openLink = [](const std::string&, const std::string&) {};
  setup.playSound = [](std::string_view) {};
  launcher::QtWindow toolkit;
  window::TfrmBrindlevaleLauncher window(toolkit, std::move(setup));
  window.Show();
  window.tAnimation->Stop();  // no start-up sequence here
  window.ShowScreen(ScreenLoading);
  // Until the display has mapped and exposed the window, a repaint paints nothing.
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 500) QApplication::processEvents(QEventLoop::AllEvents, 50);

  // One full repaint of the window, as the progress handler makes it.
  QElapsedTimer paintClock;
  paintClock.start();
  constexpr int kPaints = 100;
  for (int i = 0; i < kPaints; ++i) toolkit.repaint();
  const double repaintMs = Seconds(paintClock) * 1000.0 / kPaints;

  // Headless, the download client alone on a worker, and through the window,
  // the transfer on a worker while the window's thread runs its event loop
  // with a timer that notes its longest pause: one run of each in turn, so
  // that both meet the same state of the machine; the best of each counts.
  constexpr int kPairs = 5;
  double headless = 1e9, throughWindow = 1e9;
  double longestStallMs = 0;
  std::int64_t reports = 0, repaints = 0;
  for (int run = 0; run < kPairs; ++run) {
    {
      bool ok = false;
      CountingObserver counter;
      QElapsedTimer clock;
      clock.start();
      std::thread transfer([&] {
        update::DownloadClient download;
        ok = download.DownloadToFile(url, platform::FolderHandle::Open(platform::FolderOfPath(target)),
                                     platform::NameOfPath(target), &counter);
      });
      transfer.join();
      if (!ok) return std::fprintf(stderr, "headless transfer failed\n"), 1;
      headless = std::min(headless, Seconds(clock));
      reports = counter.reports;
    }
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(2);
    QElapsedTimer sinceTick;
    double stall = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] {
      stall = std::max(stall, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
      sinceTick.restart();
    });
    const std::int64_t repaintsBefore = window.ProgressRepaints();
    bool ok = false;
    QElapsedTimer clock;
    clock.start();
    sinceTick.start();
    tick.start();
    std::thread updater([&] {
      update::DownloadClient download;
      WindowObserver observer(window, "big.jar");
      ok = download.DownloadToFile(url, platform::FolderHandle::Open(platform::FolderOfPath(target)),
                                   platform::NameOfPath(target), &observer);
      QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    updater.join();
    tick.stop();
    if (!ok) return std::fprintf(stderr, "transfer through the window failed\n"), 1;
    if (Seconds(clock) < throughWindow) {
      throughWindow = Seconds(clock);
      longestStallMs = stall;
      repaints = window.ProgressRepaints() - repaintsBefore;
    }
  }

  std::printf("platform %s, %ld MB over loopback, best of %d alternating runs each\n", qPrintable(QApplication::platformName()), megabytes,
              kPairs);
  std::printf("  headless:           %.3f s (%.0f MB/s), %lld progress reports\n", headless, megabytes / headless,
              static_cast<long long>(reports));
  std::printf("  through the window: %.3f s (%.0f MB/s)\n", throughWindow, megabytes / throughWindow);
  std::printf("  ratio: %.2f (through the window / headless)\n", throughWindow / headless);
  std::printf("  repaints by the progress display: %lld; longest pause of the window's event loop: %.1f ms\n",
              static_cast<long long>(repaints), longestStallMs);
  std::printf("  one full repaint of the window: %.2f ms (one per report would add %.1f s)\n", repaintMs,
              static_cast<double>(reports) * repaintMs / 1000.0);
  std::fflush(stdout);
  std::_Exit(0);
}
