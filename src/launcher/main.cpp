// The launcher program: no command-line options, one launcher per user
// session, one window, and every end of the program with exit code 0.
#include <QApplication>
#include <cstdlib>
#include <optional>
#include <vector>

#include "launcher/single_instance.h"
#include "launcher/skin_style.h"
#include "launcher/window.h"

namespace {

// Settings for Qt that the launcher's own children (the browser, the game)
// must not inherit: set before the application starts, removed after.
struct QtStartEnvironment {
  bool platformSet = false;
  std::optional<QByteArray> playersScaling;  // the player's own value, given back to the children

  QtStartEnvironment() {
    if (qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING")) playersScaling = qgetenv("QT_ENABLE_HIGHDPI_SCALING");
    // Pixel sizes are the skin's: the window is never scaled.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    // On Wayland the window goes through XWayland, where dragging and the
    // window class behave as on X11.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY")) {
      qputenv("QT_QPA_PLATFORM", "xcb");
      platformSet = true;
    }
  }
  void Remove() const {
    if (playersScaling)
      qputenv("QT_ENABLE_HIGHDPI_SCALING", *playersScaling);
    else
      qunsetenv("QT_ENABLE_HIGHDPI_SCALING");
    if (platformSet) qunsetenv("QT_QPA_PLATFORM");
  }
};

}  // namespace

int main(int, char** argv) {
  using brv::launcher::kWindowClass;
  const QtStartEnvironment environment;
  // The program takes no options: Qt sees only the window class as the
  // instance name of WM_CLASS.
  std::vector<char*> qtArguments = {argv[0], const_cast<char*>("-name"), const_cast<char*>(kWindowClass), nullptr};
  int qtArgumentCount = 3;
  QApplication application(qtArgumentCount, qtArguments.data());
  environment.Remove();

  QApplication::setApplicationName(QString::fromLatin1(kWindowClass));  // the class part of WM_CLASS
  // No display name: Qt would append it to every title, the file dialogs'
  // included. The desktop entry named here gives the task bar its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("brindlevale"));
  QApplication::setQuitOnLastWindowClosed(false);
  brv::launcher::RegisterSkinFonts();

  const auto instance = brv::launcher::SingleInstance::Acquire(
      brv::launcher::SingleInstance::LockFolder(std::getenv("XDG_RUNTIME_DIR")));
  if (!instance) return 0;

  brv::launcher::TfrmBrindlevaleLauncher window;
  QObject::connect(instance.get(), &brv::launcher::SingleInstance::comeForwardRequested, &window,
                   &brv::launcher::TfrmBrindlevaleLauncher::ComeForward);
  window.show();
  QApplication::exec();
  // Workers may still run: nothing waits for them.
  std::_Exit(0);
}
