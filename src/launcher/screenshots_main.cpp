// brindlevale-screenshots OUTPUT_FOLDER: renders the real window in each of
// its states under the offscreen platform and writes one PNG per state, so
// the look can be reviewed without running the launcher (scripts/screenshots).
#include <QApplication>
#include <QAbstractItemView>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "launcher/owner_drawn_list.h"
#include "launcher/picture.h"
#include "launcher/shadow_label.h"
#include "launcher/plain_panel.h"
#include "launcher/skin_style.h"
#include "launcher/window.h"

namespace {

using brv::launcher::TfrmBrindlevaleLauncher;

class Shooter {
 public:
  Shooter(TfrmBrindlevaleLauncher& window, QString folder) : window_(window), folder_(std::move(folder)) {}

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
  TfrmBrindlevaleLauncher& window_;
  QString folder_;
};

void HidePanels(TfrmBrindlevaleLauncher& window) {
  for (QWidget* panel : {window.jpLogin, window.jpMenu, window.jpInfo, window.jpStartOptions}) panel->hide();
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

  brv::launcher::WindowSetup setup;
  setup.endProgram = [] {};
  setup.openLink = [](const std::string&) {};
  setup.playSound = [](std::string_view) {};
  TfrmBrindlevaleLauncher window(std::move(setup));
  window.show();
  window.findChild<QTimer*>(QStringLiteral("tAnimation"))->stop();  // no service here
  Shooter shoot(window, QString::fromLocal8Bit(argv[1]));

  shoot.Save(QStringLiteral("01-start"));

  window.ShowLoginPanel();
  window.jeUser->setText(QStringLiteral("Игрок"));
  window.jePassword->setText(QStringLiteral("пароль"));
  window.scbPasswordSave->show();
  shoot.Save(QStringLiteral("02-login"));
  window.scbPasswordSave->hide();
  window.jeUser->clear();
  window.jePassword->clear();
  shoot.Save(QStringLiteral("03-login-empty"));

  HidePanels(window);
  shoot.Save(QStringLiteral("04-waiting"));

  window.ShowBalanceAndMenu("Ваш баланс: 150 руб.");
  shoot.Save(QStringLiteral("05-menu"));
  window.cbServerGroup->setCurrentIndex(2);
  window.pServerGroupPlaceHolder->SetCaption(QStringLiteral(" Doreda [1.7.10]"));
  window.jlArchitectWarning->show();
  shoot.Save(QStringLiteral("06-menu-64-bit-warning"));
  window.jlArchitectWarning->hide();
  window.cbServerGroup->DropDown();
  shoot.Save(QStringLiteral("07-menu-client-list"), window.cbServerGroup->view()->window());
  window.cbServerGroup->hidePopup();

  window.cbMemory->addItems({QStringLiteral("512 Мегабайт"), QStringLiteral("768 Мегабайт"),
                             QStringLiteral("1 Гигабайт"), QStringLiteral("2 Гигабайта"),
                             QStringLiteral("3 Гигабайта"), QStringLiteral("4 Гигабайта")});
  window.cbMemory->setCurrentIndex(3);
  window.pMemoryPlaceHolder->SetCaption(QStringLiteral(" Память: 2 Гигабайта"));
  window.jpStartOptions->show();
  shoot.Save(QStringLiteral("08-options"));
  window.cbMemory->DropDown();
  shoot.Save(QStringLiteral("09-options-memory-list"), window.cbMemory->view()->window());
  window.cbMemory->hidePopup();

  const char* const stateNames[] = {"bad-login", "banned", "no-connection", "init-error", "loading", "outdated"};
  for (int state = 1; state <= 6; ++state) {
    window.ShowScreen(static_cast<brv::LauncherScreen>(state));
    shoot.Save(QStringLiteral("1%1-screen-%2").arg(state - 1).arg(QString::fromLatin1(stateNames[state - 1])));
  }

  window.ShowScreen(brv::ScreenLoading);
  window.DownloadFileName() = "minecraft.jar";
  window.IdHTTPDownloadFileWorkBegin(1000);
  window.IdHTTPDownloadFileWork(420);
  shoot.Save(QStringLiteral("16-loading-file"));
  window.DownloadFileName() = "config\\forge.cfg";
  window.IdHTTPDownloadFileWork(870);
  shoot.Save(QStringLiteral("17-loading-settings"));
  std::fflush(stdout);
  std::_Exit(0);  // the window is not torn down: nothing needs it
}
