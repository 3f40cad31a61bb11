/*
 * Builds the real window for a test and turns the Qt event loop by hand, as no exec() runs here.
 * MakeWindow creates the drawing widget and the logic on top of it, and has to come before Show
 * and the lookups by name. Waiting goes through WaitUntil, which keeps events flowing, while
 * MessageAnswerer works from a timer because a modal box blocks the code that opened it.
 */
#include "tests/launcher/window_fixture.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "codec/crypt.h"
#include "codec/md5.h"
#include "launcher/skin_style.h"
#include "launcher/translations.h"
#include "tests/account/service_side.h"
#include "tests/support/test_deployment.h"

namespace brv::test {

struct MessageAnswerer::Impl {
  QTimer timer;
};

MessageAnswerer::MessageAnswerer() : impl_(std::make_unique<Impl>()) {
  impl_->timer.setInterval(20);
  QObject::connect(&impl_->timer, &QTimer::timeout, [this] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // Another kind of dialog gives null here and is left alone; a box not yet visible gets its
    // turn 20 ms later.
    if (!box || !box->isVisible()) return;
    seen.push_back({box->windowTitle(), box->text(), box->icon() == QMessageBox::Information});
    if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
  });
  impl_->timer.start();
}

// Defined here, where Impl is complete, as unique_ptr needs that to delete it.
MessageAnswerer::~MessageAnswerer() = default;

void WindowTest::SetUpTestSuite() {
  // Qt allows one application object in a process, and each suite comes through here.
  if (QApplication::instance()) return;
  // Both variables must be set before the application is built; a platform chosen from outside is
  // kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  // QApplication keeps using argc and argv, so they have to outlive this function.
  static int argc = 1;
  static char name[] = "launcher_tests";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);  // lives as long as the test program
  QApplication::setQuitOnLastWindowClosed(false);
  launcher::RegisterSkinFonts();
  launcher::InstallRussianQtTexts();
}

void WindowTest::SetUp() { WindowEnvironment::SetUp(); }

void WindowTest::TearDown() {
  // Nothing may refer to the window when it goes: wait for its updaters. (One
  // that asked for the end of the program waits for ever and refers to
  // nothing any more.)
  if (window_) WaitUntil([&] { return window_->RunningUpdaters() == 0 || ends > 0; }, std::chrono::seconds(30));
  // The logic refers to the widget, so it has to go first.
  window_.reset();
  widget_.reset();
  // A login thread may still be between its last call and its end.
  RunFor(std::chrono::milliseconds(50));
}

window::TfrmBrindlevaleLauncher& WindowTest::MakeWindow() {
  window::WindowSetup setup = MakeSetup();
  window_.reset();
  // Qt's own file dialogs are widgets that a test can find and fill in.
  widget_ = std::make_unique<launcher::QtWindow>(launcher::QtWindowOptions{.nativeFileDialogs = false});
  window_ = std::make_unique<window::TfrmBrindlevaleLauncher>(*widget_, std::move(setup));
  return *window_;
}

void WindowTest::Show(bool startUp) {
  window_->Show();
  if (!startUp) Find<QTimer>("tAnimation")->stop();
}

bool WindowTest::WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    // Looked at only after the condition has failed, so one met during the last round still
    // counts.
    if (std::chrono::steady_clock::now() > deadline) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void WindowTest::TypeText(QWidget* control, const QString& text) {
  for (const QChar c : text) {
    // The key code is 0 and the text alone carries the character, so Cyrillic letters arrive as
    // well.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(control, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(control, &release);
  }
}

void WindowTest::RunFor(std::chrono::milliseconds duration) {
  WaitUntil([] { return false; }, duration);
}

}  // namespace brv::test
