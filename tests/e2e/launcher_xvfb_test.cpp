// The real launcher program on a display of its own (Xvfb), against the
// reference service, driven with xdotool and looked at with xwininfo, xprop
// and the screen's pixels.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "tests/e2e/x_screen.h"
#include "tests/server/background_process.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace brv::test {
namespace {

using namespace std::chrono_literals;

constexpr int kServicePort = 47801;  // where the launcher's built-in deployment looks
constexpr const char* kPlayer = "player";
constexpr const char* kPassword = "demo-password";

bool PortTaken(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool taken = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return taken;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
}

class LauncherOnXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    if (PortTaken(kServicePort)) GTEST_SKIP() << "127.0.0.1:47801 is in use (a running service or demo)";
    StartDisplay();
    StartService();
    std::filesystem::create_directories(home / "run");
    std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
  }

  void StartDisplay() {
    // Xvfb picks a free display number itself and writes it to its output.
    xvfb = std::make_unique<BackgroundProcess>(
        std::vector<std::string>{"Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
        logs.path().string());
    const auto output = xvfb->WaitForOutput("\n", 10s);
    ASSERT_TRUE(output) << xvfb->Errors();
    display = ":" + Trimmed(*output);
  }

  void StartService() {
    const std::string data = (serviceData.path() / "data").string();
    ASSERT_EQ(Run({BRV_SERVICE, "init", "--data", data}).exitCode, 0);
    ProcessOptions withPassword;
    withPassword.input = std::string(kPassword) + "\n";
    ASSERT_EQ(Run({BRV_SERVICE, "add-account", "--data", data, kPlayer}, withPassword).exitCode, 0);
    ASSERT_EQ(Run({BRV_SERVICE, "credit", "--data", data, kPlayer, "150"}).exitCode, 0);
    service = std::make_unique<BackgroundProcess>(
        std::vector<std::string>{BRV_SERVICE, "serve", "--data", data, "--launcher", BRV_LAUNCHER},
        logs.path().string());
    ASSERT_TRUE(WaitForPort(kServicePort, 10s)) << service->Errors();
  }

  std::map<std::string, std::string> LauncherEnvironment() const {
    return {{"DISPLAY", display}, {"HOME", home.path().string()}, {"XDG_RUNTIME_DIR", (home.path() / "run").string()},
            {"XDG_DATA_HOME", (home.path() / "data").string()}, {"QT_QPA_PLATFORM", "xcb"}};
  }

  ProcessResult Run(const std::vector<std::string>& argv, ProcessOptions options = {}) const {
    options.timeout = std::chrono::milliseconds(20000);
    return RunProcess(argv, options);
  }

  ProcessResult X(const std::vector<std::string>& argv) const {
    ProcessOptions options;
    options.env = {{"DISPLAY", display}};
    options.timeout = 10000ms;
    return RunProcess(argv, options);
  }

  // The launcher's visible windows, by window class.
  std::vector<std::string> LauncherWindows() const {
    const ProcessResult found = X({"xdotool", "search", "--onlyvisible", "--class", "TfrmBrindlevaleLauncher"});
    std::vector<std::string> ids;
    std::istringstream lines(found.out);
    for (std::string line; std::getline(lines, line);)
      if (!line.empty()) ids.push_back(line);
    return ids;
  }

  std::string WaitForWindow() const {
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while (std::chrono::steady_clock::now() < deadline) {
      const auto ids = LauncherWindows();
      if (!ids.empty()) return ids.front();
      std::this_thread::sleep_for(100ms);
    }
    return "";
  }

  // A point given in the window's own coordinates, on the screen.
  QPoint OnScreen(QPoint inWindow) const { return windowAt + inWindow; }

  std::optional<Rgb> PixelAt(QPoint inWindow) const {
    const QPoint at = OnScreen(inWindow);
    return ScreenPixel(display, at.x(), at.y());
  }

  void ClickAt(QPoint inWindow) const {
    const QPoint at = OnScreen(inWindow);
    X({"xdotool", "mousemove", std::to_string(at.x()), std::to_string(at.y()), "click", "1"});
  }

  // Waits until the window's pixel at inWindow is near the skin picture's
  // pixel at inPicture.
  bool WaitForPicture(QPoint inWindow, const QImage& picture, QPoint inPicture, std::chrono::milliseconds timeout) {
    const QColor want = picture.pixelColor(inPicture);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      if (const auto pixel = PixelAt(inWindow)) {
        if (std::abs(pixel->red - want.red()) < 12 && std::abs(pixel->green - want.green()) < 12 &&
            std::abs(pixel->blue - want.blue()) < 12)
          return true;
      }
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }

  TempDir logs, home, serviceData;
  std::unique_ptr<BackgroundProcess> xvfb, service;
  std::string display;
  QPoint windowAt;
};

QImage SkinJpeg(const std::string& name) {
  return QImage(QString::fromStdString(std::string(BRV_SOURCE_DIR) + "/assets/skin/" + name + ".jpg"));
}

TEST_F(LauncherOnXvfb, ThePlayerLogsInASecondStartEndsAndWithoutServiceItEnds) {
  BackgroundProcess launcher({BRV_LAUNCHER}, logs.path().string(), LauncherEnvironment());
  const std::string id = WaitForWindow();
  ASSERT_FALSE(id.empty()) << launcher.Errors();

  // Class, size and place.
  const ProcessResult wmClass = X({"xprop", "-id", id, "WM_CLASS"});
  EXPECT_NE(wmClass.out.find("\"TfrmBrindlevaleLauncher\", \"TfrmBrindlevaleLauncher\""), std::string::npos)
      << wmClass.out;
  const std::string info = X({"xwininfo", "-id", id}).out;
  std::smatch match;
  auto field = [&](const char* name) {
    const std::regex pattern(std::string(name) + ":\\s+(-?\\d+)");
    return std::regex_search(info, match, pattern) ? std::stoi(match[1]) : -1;
  };
  EXPECT_EQ(field("Width"), 854);
  EXPECT_EQ(field("Height"), 480);
  windowAt = QPoint(field("Absolute upper-left X"), field("Absolute upper-left Y"));
  EXPECT_EQ(windowAt, QPoint((1280 - 854) / 2, (1024 - 480) / 2));

  // The start-up sequence ends with the login panel: its background shows.
  const QImage login = SkinJpeg("iLogin");
  ASSERT_FALSE(login.isNull());
  ASSERT_TRUE(WaitForPicture(QPoint(247 + 20, 84 + 190), login, QPoint(20, 190), 10s));

  // A second start ends at once, with code 0, and leaves one window.
  const auto started = std::chrono::steady_clock::now();
  ProcessOptions second;
  second.env = LauncherEnvironment();
  second.timeout = 5000ms;
  const ProcessResult again = RunProcess({BRV_LAUNCHER}, second);
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1000ms);
  EXPECT_EQ(LauncherWindows().size(), 1u);

  // Log in through the panel's own fields and button.
  ClickAt(QPoint(247 + 101 + 20, 84 + 48 + 14));
  X({"xdotool", "type", "--delay", "20", kPlayer});
  ClickAt(QPoint(247 + 101 + 20, 84 + 113 + 14));
  X({"xdotool", "type", "--delay", "20", kPassword});
  const std::string settings = ReadFileBytes((home.path() / ".brindlevale/brindlevale.cfg").string());
  EXPECT_NE(settings.find("login=player"), std::string::npos) << "each keystroke is saved";
  ClickAt(QPoint(247 + 51 + 100, 84 + 213 + 20));

  // The game menu: its skin-upload button stands where the user field was.
  const QImage skinUpload = SkinJpeg("jiSkinUpload");
  ASSERT_FALSE(skinUpload.isNull());
  EXPECT_TRUE(WaitForPicture(QPoint(247 + 52 + 5, 84 + 40 + 22), skinUpload, QPoint(5, 22), 10s));

  // The watchdog lets a current launcher run on; the close button ends it.
  std::this_thread::sleep_for(3500ms);
  EXPECT_FALSE(launcher.Wait(0ms).has_value()) << "still running";
  ClickAt(QPoint(798 + 23, 11 + 23));
  EXPECT_EQ(launcher.Wait(5s), std::optional<int>(0));
  EXPECT_TRUE(LauncherWindows().empty());

  // With the service gone the launcher shows its notice and ends by itself.
  // (One test: both runs need the service's fixed port.)
  service.reset();
  BackgroundProcess alone({BRV_LAUNCHER}, logs.path().string(), LauncherEnvironment());
  ASSERT_FALSE(WaitForWindow().empty());
  EXPECT_EQ(alone.Wait(8s), std::optional<int>(0));
}

}  // namespace
}  // namespace brv::test
