// The real launcher program on a display of its own (Xvfb), against the
// reference service, driven with xdotool and looked at with xwininfo, xprop
// and the screen's pixels.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include "server/account_store.h"
#include "server/data_folder.h"
#include "tests/e2e/x_screen.h"
#include "tests/server/background_process.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace brv::test {
namespace {

namespace fs = std::filesystem;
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

// Keeps the tests that need the service's fixed port apart when the test
// cases run as parallel processes: an exclusive lock on a file named after the
// port, held until the object goes (after the service has stopped).
class PortLock {
 public:
  ~PortLock() {
    if (fd_ >= 0) close(fd_);
  }
  bool Acquire(std::chrono::milliseconds timeout) {
    const std::string path = (fs::temp_directory_path() / ("brindlevale-e2e-port-" + std::to_string(kServicePort))).string();
    fd_ = open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
    if (fd_ < 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(100ms);
    }
    return true;
  }

 private:
  int fd_ = -1;
};

class LauncherOnXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(portLock.Acquire(180s)) << "another test holds 127.0.0.1:47801";
    if (PortTaken(kServicePort)) GTEST_SKIP() << "127.0.0.1:47801 is in use (a running service or demo)";
    StartDisplay();
    StartPeer();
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

  // The web service the launcher talks to.
  virtual void StartPeer() { StartService(); }

  // The service over a copy of the demo data (the runtime, the clients with
  // the tiny game, the published manifests), publishing the launcher under test.
  void StartDemoService() {
    const fs::path data = serviceData.path() / "data";
    fs::copy(BRV_DEMO_DATA, data, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    service = std::make_unique<BackgroundProcess>(
        std::vector<std::string>{BRV_SERVICE, "serve", "--data", data.string(), "--launcher", BRV_LAUNCHER},
        logs.path().string());
    ASSERT_TRUE(WaitForPort(kServicePort, 10s)) << service->Errors();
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

  // The launcher's visible top-level windows other than the main one (the
  // dropped-down list), by window class.
  std::vector<std::string> OtherWindows(const std::string& main) const {
    std::vector<std::string> others;
    for (const std::string& id : LauncherWindows())
      if (id != main) others.push_back(id);
    return others;
  }

  // Left, top, width and height of a window on the screen.
  QRect Geometry(const std::string& id) const {
    const std::string info = X({"xwininfo", "-id", id}).out;
    std::smatch match;
    auto field = [&](const char* name) {
      const std::regex pattern(std::string(name) + ":\\s+(-?\\d+)");
      return std::regex_search(info, match, pattern) ? std::stoi(match[1]) : -1;
    };
    return {field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height")};
  }

  void ClickOnScreen(QPoint at) const {
    X({"xdotool", "mousemove", std::to_string(at.x()), std::to_string(at.y()), "click", "1"});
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

  PortLock portLock;  // first: let go of last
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

// The same launcher against the service over the demo data.
class LauncherOnXvfbWithDemo : public LauncherOnXvfb {
 protected:
  void StartPeer() override {
    if (std::string(BRV_DEMO_DATA).empty()) GTEST_SKIP() << "no demo data (javac and jar are needed)";
    StartDemoService();
  }

  // The report of the tiny game: "key=value" lines.
  std::multimap<std::string, std::string> WaitForReport(const fs::path& file, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!fs::exists(file) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(200ms);
    std::multimap<std::string, std::string> report;
    if (!fs::exists(file)) return report;
    std::istringstream lines(ReadFileBytes(file.string()));
    for (std::string line; std::getline(lines, line);) {
      const std::size_t equals = line.find('=');
      if (equals != std::string::npos) report.emplace(line.substr(0, equals), line.substr(equals + 1));
    }
    return report;
  }
  static std::string Value(const std::multimap<std::string, std::string>& report, const std::string& key) {
    const auto found = report.find(key);
    return found == report.end() ? "(none)" : found->second;
  }
};

TEST_F(LauncherOnXvfbWithDemo, ThePlayerChoosesAClientStartsTheGameAndTheLauncherHandsOverAndEnds) {
  BackgroundProcess launcher({BRV_LAUNCHER}, logs.path().string(), LauncherEnvironment());
  const std::string id = WaitForWindow();
  ASSERT_FALSE(id.empty()) << launcher.Errors();
  windowAt = Geometry(id).topLeft();
  const QPoint menuAt(247, 84);

  // Log in.
  ASSERT_TRUE(WaitForPicture(menuAt + QPoint(20, 190), SkinJpeg("iLogin"), QPoint(20, 190), 15s));
  ClickAt(menuAt + QPoint(101 + 20, 48 + 14));
  X({"xdotool", "type", "--delay", "20", kPlayer});
  ClickAt(menuAt + QPoint(101 + 20, 113 + 14));
  X({"xdotool", "type", "--delay", "20", kPassword});
  ClickAt(menuAt + QPoint(51 + 100, 213 + 20));
  ASSERT_TRUE(WaitForPicture(menuAt + QPoint(52 + 5, 40 + 22), SkinJpeg("jiSkinUpload"), QPoint(5, 22), 10s));

  // The client list's face drops the list down below it; pick "Doduv [1.7.10]".
  ClickAt(menuAt + QPoint(60 + 100, 278 + 20));
  std::vector<std::string> popups;
  for (int i = 0; i < 50 && popups.empty(); ++i) {
    std::this_thread::sleep_for(100ms);
    popups = OtherWindows(id);
  }
  ASSERT_EQ(popups.size(), 1u) << "the dropped-down list";
  const QRect list = Geometry(popups.front());
  EXPECT_LE(std::abs(list.top() - (windowAt.y() + 84 + 290 + 28)), 3) << "below the list's closed part";
  const int frame = (list.height() - 3 * 22) / 2;
  ClickOnScreen(QPoint(list.left() + list.width() / 2, list.top() + frame + 22 + 11));
  const std::string settings = (home.path() / ".brindlevale/brindlevale.cfg").string();
  const auto chosen = std::chrono::steady_clock::now() + 5s;
  while (ReadFileBytes(settings).find("group=1") == std::string::npos && std::chrono::steady_clock::now() < chosen)
    std::this_thread::sleep_for(100ms);
  EXPECT_NE(ReadFileBytes(settings).find("group=1"), std::string::npos) << "the choice is saved at once";

  // Start: the loading screen, the updates, the game; the window disappears.
  ClickAt(menuAt + QPoint(53 + 100, 213 + 22));
  std::optional<std::chrono::steady_clock::time_point> hiddenAt;
  for (int i = 0; i < 600 && !hiddenAt; ++i) {
    std::this_thread::sleep_for(100ms);
    if (LauncherWindows().empty()) hiddenAt = std::chrono::steady_clock::now();
  }
  ASSERT_TRUE(hiddenAt.has_value()) << "the game start hides the window";

  // About five seconds later the launcher hands the session over and ends.
  const std::optional<int> code = launcher.Wait(15s);
  const auto endedAfter = std::chrono::steady_clock::now() - *hiddenAt;
  EXPECT_EQ(code, std::optional<int>(0));
  EXPECT_GE(endedAfter, 4500ms);
  EXPECT_LE(endedAfter, 7000ms);

  const auto report = WaitForReport(home.path() / ".brindlevale/doduv/tinygame-report.txt", 40s);
  ASSERT_FALSE(report.empty()) << "the tiny game wrote no report";
  EXPECT_EQ(Value(report, "client"), "doduv");
  EXPECT_EQ(Value(report, "main"), "net.minecraft.launchwrapper.Launch");
  EXPECT_EQ(Value(report, "account"), kPlayer);
  EXPECT_EQ(Value(report, "sessions.match"), "yes");
  EXPECT_EQ(Value(report, "memory"), "-Xms256m -Xmx768m");
  // The session on the game's command line is one the service issued to the player.
  service::AccountStore store(service::DataFolder(serviceData.path() / "data").Database(), false);
  const auto session = store.FindSession(Value(report, "session.commandline"));
  ASSERT_TRUE(session.has_value());
  EXPECT_EQ(session->account, kPlayer);
}

}  // namespace
}  // namespace brv::test
