// brindlevale-screenshots OUTPUT_FOLDER: renders the real window in each of
// its states under the offscreen platform and writes one PNG per state, so
// the look can be reviewed without running the launcher (scripts/screenshots).
#include <QApplication>
#include <QAbstractItemView>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "launcher/owner_drawn_list.h"
#include "launcher/qt_window.h"
#include "launcher/skin_style.h"
#include "window/screenshot_pass.h"
#include "window/window.h"

namespace {

using brv::window::TfrmBrindlevaleLauncher;

class Shooter {
 public:
  Shooter(QWidget& window, QString folder) : window_(window), folder_(std::move(folder)) {}

  void Save(const QString& name, QWidget* popup = nullptr) {
    QApplication::processEvents();
    QImage picture = window_.grab().toImage();
    if (popup) {
      // A dropped-down list is a window of its own: put it where it shows.
      QPainter painter(&picture);
      painter.drawImage(window_.mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab().toImage());
    }
    const QString path = QDir(folder_).filePath(name + QStringLiteral(".png"));
    if (!picture.save(path)) {
      std::fprintf(stderr, "brindlevale-screenshots: cannot write %s\n", qPrintable(path));
      std::exit(1);
    }
    std::printf("%s\n", qPrintable(path));
  }

 private:
  QWidget& window_;
  QString folder_;
};

void HidePanels(TfrmBrindlevaleLauncher& window) {
  for (brv::window::Panel* panel : {window.jpLogin, window.jpMenu, window.jpInfo, window.jpStartOptions})
    panel->Hide();
}

// The Qt list behind one of the window's lists, and its dropped-down entries.
brv::launcher::OwnerDrawnList& QtList(brv::window::OwnerDrawnList* list) {
  return *static_cast<brv::launcher::OwnerDrawnList*>(list);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: brindlevale-screenshots OUTPUT_FOLDER\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  QTemporaryDir home;
  qputenv("HOME", home.path().toLocal8Bit());
  qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
  qunsetenv("ProgramFiles(x86)");
  int qtArgc = 1;
  QApplication application(qtArgc, argv);
  brv::launcher::RegisterSkinFonts();
  QDir().mkpath(QString::fromLocal8Bit(argv[1]));

  brv::window::WindowSetup setup;
  setup.endProgram = [] {};
  setup.openLink = [](const std::string&, const std::string&) {};
  setup.playSound = [](std::string_view) {};
  // The progress line's clock stands still but where the pictures move it.
  auto now = std::chrono::steady_clock::time_point() + std::chrono::hours(1);
  setup.clock = [&now] { return now; };
  brv::launcher::QtWindow toolkit;
  TfrmBrindlevaleLauncher window(toolkit, std::move(setup));
  window.Show();
  window.tAnimation->Stop();  // no service here
  Shooter shoot(toolkit, QString::fromLocal8Bit(argv[1]));

  shoot.Save(QStringLiteral("01-start"));

  window.ShowLoginPanel();
  window.jeUser->SetText("Игрок");
  window.jePassword->SetText("пароль");
  window.scbPasswordSave->Show();
  shoot.Save(QStringLiteral("02-login"));
  window.scbPasswordSave->Hide();
  window.jeUser->SetText("");
  window.jePassword->SetText("");
  shoot.Save(QStringLiteral("03-login-empty"));

  HidePanels(window);
  shoot.Save(QStringLiteral("04-waiting"));

  window.ShowBalanceAndMenu("Ваш баланс: 150 руб.");
  shoot.Save(QStringLiteral("05-menu"));
  window.cbServerGroup->Select(2);
  window.pServerGroupPlaceHolder->SetCaption(" Doreda [1.7.10]");
  window.jlArchitectWarning->Show();
  shoot.Save(QStringLiteral("06-menu-64-bit-warning"));
  window.jlArchitectWarning->Hide();
  window.cbServerGroup->DropDown(window.DropPlaceOf(*window.cbServerGroup, *window.jpMenu));
  shoot.Save(QStringLiteral("07-menu-client-list"), QtList(window.cbServerGroup).view()->window());
  QtList(window.cbServerGroup).hidePopup();

  for (const char* entry : {"512 Мегабайт", "768 Мегабайт", "1 Гигабайт", "2 Гигабайта", "3 Гигабайта", "4 Гигабайта"})
    window.cbMemory->AddEntry(entry);
  window.cbMemory->Select(3);
  window.pMemoryPlaceHolder->SetCaption(" Память: 2 Гигабайта");
  window.jpStartOptions->Show();
  shoot.Save(QStringLiteral("08-options"));
  window.cbMemory->DropDown(window.DropPlaceOf(*window.cbMemory, *window.jpStartOptions));
  shoot.Save(QStringLiteral("09-options-memory-list"), QtList(window.cbMemory).view()->window());
  QtList(window.cbMemory).hidePopup();

  const char* const stateNames[] = {"bad-login", "banned", "no-connection", "init-error", "loading", "outdated"};
  for (int state = 1; state <= 6; ++state) {
    window.ShowScreen(static_cast<brv::LauncherScreen>(state));
    shoot.Save(QStringLiteral("1%1-screen-%2").arg(state - 1).arg(QString::fromLatin1(stateNames[state - 1])));
  }

  window.ShowScreen(brv::ScreenLoading);
  window.DownloadFileName().Set("minecraft.jar");
  window.IdHTTPDownloadFileWorkBegin(1000);
  window.IdHTTPDownloadFileWork(420);
  shoot.Save(QStringLiteral("16-loading-file"));
  window.DownloadFileName().Set("config\\forge.cfg");
  window.IdHTTPDownloadFileWork(870);
  shoot.Save(QStringLiteral("17-loading-settings"));
  window.ShowScreen(brv::ScreenLoading);
  brv::window::ReportScreenshotPass(window, now);
  // The window shows the pass at its next progress frames.
  QElapsedTimer frames;
  frames.start();
  while (frames.elapsed() < 200) QApplication::processEvents(QEventLoop::AllEvents, 20);
  shoot.Save(QStringLiteral("18-loading-pass"));
  std::fflush(stdout);
  std::_Exit(0);  // the window is not torn down: nothing needs it
}
