// The launcher program: no command-line options, one launcher per user
// session, one window, and every end of the program with exit code 0.
#include <QApplication>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "launcher/qt_window.h"
#include "launcher/single_instance.h"
#include "launcher/skin_style.h"
#include "launcher/translations.h"
#include "platform/open_files.h"
#include "window/window.h"

namespace {

// Settings for Qt that the launcher's own children (the browser, the game)
// must not inherit: set before the application starts, and the player's own
// values given back after.
class QtStartEnvironment {
 public:
  QtStartEnvironment() {
    // Pixel sizes are the skin's: the window is never scaled, neither by the
    // screen's DPI nor by the factors a desktop sets for its scaled screens.
    Override("QT_ENABLE_HIGHDPI_SCALING", "0");
    for (const char* factor : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR"})
      Override(factor, std::nullopt);
    // On Wayland the window goes through XWayland, where dragging and the
    // window class behave as on X11.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
      Override("QT_QPA_PLATFORM", "xcb");
  }
  void GiveBack() const {
    for (const auto& [name, value] : players_) Set(name, value);
  }

 private:
  static void Set(const char* name, const std::optional<QByteArray>& value) {
    if (value)
      qputenv(name, *value);
    else
      qunsetenv(name);
  }
  void Override(const char* name, const std::optional<QByteArray>& value) {
    players_.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    Set(name, value);
  }
  std::vector<std::pair<const char*, std::optional<QByteArray>>> players_;  // the values before
};

}  // namespace

int main(int, char** argv) {
  using brv::launcher::kWindowClass;
  brv::platform::RaiseOpenFileLimit();  // held game files stay open until the launcher ends
  const QtStartEnvironment environment;
  // The program takes no options: Qt sees only the window class as the
  // instance name of WM_CLASS.
  std::vector<char*> qtArguments = {argv[0], const_cast<char*>("-name"), const_cast<char*>(kWindowClass), nullptr};
  int qtArgumentCount = 3;
  QApplication application(qtArgumentCount, qtArguments.data());
  environment.GiveBack();

  QApplication::setApplicationName(QString::fromLatin1(kWindowClass));  // the class part of WM_CLASS
  // No display name: Qt would append it to every title, the file dialogs'
  // included. The desktop entry named here gives the task bar its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("brindlevale"));
  QApplication::setQuitOnLastWindowClosed(false);
  brv::launcher::RegisterSkinFonts();
  brv::launcher::InstallRussianQtTexts();

  const auto instance = brv::launcher::SingleInstance::Acquire(
      brv::launcher::SingleInstance::LockFolder(std::getenv("XDG_RUNTIME_DIR")));
  if (!instance) return 0;

  brv::launcher::QtWindow toolkit;
  brv::window::TfrmBrindlevaleLauncher window(toolkit);
  QObject::connect(instance.get(), &brv::launcher::SingleInstance::comeForwardRequested, &toolkit,
                   [&window] { window.ComeForward(); });
  window.Show();
  QApplication::exec();
  // Workers may still run: nothing waits for them.
  std::_Exit(0);
}
