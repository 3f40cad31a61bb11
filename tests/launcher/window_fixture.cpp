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
#include "tests/account/service_side.h"
#include "tests/support/test_deployment.h"

namespace brv::test {

FakeMachine::FakeMachine(const std::string& primarySerial, const std::string& model) {
  const std::string block = "sys/block/sda/";
  dir_.Write(block + "dev", "8:0\n");
  dir_.Write(block + "removable", "0\n");
  dir_.Write(block + "size", "1953525168\n");
  std::filesystem::create_directories(dir_ / (block + "device"));
  if (!primarySerial.empty()) dir_.Write(block + "device/serial", primarySerial + "\n");
  if (!model.empty()) dir_.Write(block + "device/model", model + "\n");
  const std::string net = "sys/class/net/eth0/";
  dir_.Write(net + "ifindex", "2\n");
  dir_.Write(net + "type", "1\n");
  dir_.Write(net + "flags", "0x1003\n");
  dir_.Write(net + "address", "00:1b:2c:3d:4e:5f\n");
  dir_.Write("mountinfo", "27 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n");
  std::filesystem::create_directories(dir_ / "udev");
  std::filesystem::create_directories(dir_ / "by-uuid");
}

void FakeMachine::ReplaceDiskSerial(const std::string& serial) {
  dir_.Write("sys/block/sda/device/serial", serial + "\n");
}

platform::MachineRoots FakeMachine::roots() const {
  return {dir_ / "sys", dir_ / "udev", dir_ / "mountinfo", dir_ / "by-uuid", dir_.path().string()};
}

struct MessageAnswerer::Impl {
  QTimer timer;
};

MessageAnswerer::MessageAnswerer() : impl_(std::make_unique<Impl>()) {
  impl_->timer.setInterval(20);
  QObject::connect(&impl_->timer, &QTimer::timeout, [this] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    seen.push_back({box->windowTitle(), box->text(), box->icon() == QMessageBox::Information});
    if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
  });
  impl_->timer.start();
}

MessageAnswerer::~MessageAnswerer() = default;

void WindowTest::SetUpTestSuite() {
  if (QApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  static int argc = 1;
  static char name[] = "launcher_tests";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);  // lives as long as the test program
  QApplication::setQuitOnLastWindowClosed(false);
  launcher::RegisterSkinFonts();
}

void WindowTest::SetUp() {
  setenv("HOME", home.path().c_str(), 1);
  setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), 1);
  unsetenv("ProgramFiles(x86)");
  deployment = DeploymentFor(server.base());
  hostsFile = home.Write("hosts", "127.0.0.1 localhost\n");
}

void WindowTest::TearDown() {
  // Nothing may refer to the window when it goes: wait for its updaters. (One
  // that asked for the end of the program waits for ever and refers to
  // nothing any more.)
  if (window_) WaitUntil([&] { return window_->RunningUpdaters() == 0 || ends > 0; }, std::chrono::seconds(30));
  window_.reset();
  widget_.reset();
  // A login thread may still be between its last call and its end.
  RunFor(std::chrono::milliseconds(50));
}

window::TfrmBrindlevaleLauncher& WindowTest::MakeWindow() {
  window::WindowSetup setup;
  setup.deployment = &deployment;
  setup.machine = machine->roots();
  setup.programPath = programPath;
  setup.network.hostsFile = hostsFile;
  setup.network.environment = [this](const std::string& name) -> std::optional<std::string> {
    const auto found = environment.find(name);
    return found == environment.end() ? std::nullopt : std::optional<std::string>(found->second);
  };
  setup.endProgram = [this] { ++ends; };
  setup.openLink = [this](const std::string& link) { links.push_back(link); };
  setup.playSound = [this](std::string_view name) { sounds.emplace_back(name); };
  window_.reset();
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
    if (std::chrono::steady_clock::now() > deadline) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void WindowTest::TypeText(QWidget* control, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(control, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(control, &release);
  }
}

void WindowTest::RunFor(std::chrono::milliseconds duration) {
  WaitUntil([] { return false; }, duration);
}

std::string WindowTest::Settings() const { return ReadFileBytes(home / ".brindlevale/brindlevale.cfg"); }

std::string WindowTest::SettingValue(const std::string& key) const {
  const std::string text = Settings();
  const std::size_t at = text.find("\n" + key + "=");
  if (at == std::string::npos) return "";
  const std::size_t start = at + key.size() + 2;
  return text.substr(start, text.find_first_of("\r\n", start) - start);
}

std::string WindowTest::PackReply(const std::string& plain, const std::string& key) const {
  return test::PackReply(deployment, plain, key);
}

void WindowTest::ServeScripts() {
  const std::string digest =
      versionDigest.empty() ? codec::Md5Hex(codec::Md5OfFile(programPath, codec::kMd5Chunk)) : versionDigest;
  const std::string versionBody = PackReply(digest, codec::DecodeText(deployment.versionWord));
  server.SetHandler([this, versionBody](const RecordedRequest& request) {
    if (request.target == "/launcher/version.php") return FaultReply::Body(versionBody);
    if (request.target == "/launcher/auth.php" && loginReply) return loginReply();
    if (request.target == "/launcher/balance.php" && balanceReply) return balanceReply();
    return FaultReply::Status(404);
  });
}

}  // namespace brv::test
