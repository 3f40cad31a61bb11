#include "tests/e2e/launcher_on_xvfb.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <thread>

#include "launcher/skin_style.h"
#include "tests/e2e/x_screen.h"
#include "tests/support/test_deployment.h"

namespace brv::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Removes blanks at the end only. The cast matters because isspace is undefined for negative char
// values.
std::string Trimmed(std::string text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
}

// A picture decoded here and the same one painted by the window differ by a
// rounding step at most; another picture, or text over it, by far more.
constexpr double kSamePicture = 4.0;
// A pixel of text (dark grey, or its silver shadow) over a light panel.
constexpr int kInk = 48;

}  // namespace

// The mean over the pixels of the largest difference of a colour channel.
double MeanDifference(const QImage& a, const QImage& b) {
  // One common pixel format makes the channels comparable. The loops follow the first picture's
  // size, so the second must be at least as large and neither may be empty.
  const QImage left = a.convertToFormat(QImage::Format_RGB32), right = b.convertToFormat(QImage::Format_RGB32);
  double sum = 0;
  for (int y = 0; y < left.height(); ++y) {
    for (int x = 0; x < left.width(); ++x) {
      const QRgb p = left.pixel(x, y), q = right.pixel(x, y);
      // Pixels (10, 20, 30) and (12, 20, 25) add 5, the largest of the three differences 2, 0 and
      // 5.
      sum += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
    }
  }
  return sum / (left.width() * left.height());
}

// Drops every carriage return and keeps empty lines: "a\r\n\nb" gives "a", "" and "b". A line
// break at the very end adds no further line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// `xwininfo -root -children` prints XQueryTree's list (bottom first) from its
// end, so the window on top comes first, as the test shows with a window
// mapped later over the launcher's. Without a window manager the launcher's
// window is a child of the root itself.
std::vector<unsigned long> StackTopFirst(const std::string& xwininfo) {
  // Only child lines start with blanks and then an id; the lines naming the root window have words
  // before theirs and do not match.
  const std::regex child(R"(^\s+(0x[0-9a-fA-F]+)\s)");
  std::vector<unsigned long> ids;
  std::istringstream lines(xwininfo);
  std::smatch match;
  for (std::string line; std::getline(lines, line);)
    if (std::regex_search(line, match, child)) ids.push_back(std::stoul(match[1], nullptr, 16));
  return ids;
}

// False as well when either window is not in the list, so a false result does not prove the
// opposite order.
bool Above(const std::vector<unsigned long>& topFirst, unsigned long upper, unsigned long lower) {
  const auto up = std::find(topFirst.begin(), topFirst.end(), upper);
  const auto down = std::find(topFirst.begin(), topFirst.end(), lower);
  return up != topFirst.end() && down != topFirst.end() && up < down;
}

// Compares in one direction: each published file must exist locally with the same bytes, but extra
// local files and empty folders go unnoticed.
void ExpectSameFiles(const fs::path& published, const fs::path& local) {
  for (const auto& entry : fs::recursive_directory_iterator(published)) {
    if (!entry.is_regular_file()) continue;
    const fs::path there = local / fs::relative(entry.path(), published);
    EXPECT_TRUE(fs::is_regular_file(there) && ReadFileBytes(there.string()) == ReadFileBytes(entry.path().string()))
        << there;
  }
}

QImage SkinPicture(const std::string& name) {
  return QImage(QString::fromStdString(std::string(BRV_SOURCE_DIR) + "/assets/skin/" + name + ".jpg"));
}

// Tries the condition at least once, even with a zero timeout, and then about every 100 ms. The
// time done() itself takes is not cut short, so a slow condition can overrun the timeout.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(100ms);
  }
  return true;
}

int CaptionTextWidth(const QString& text) {
  // Font metrics need an application; it lives until the test program ends.
  static int argc = 3;
  // Static because QGuiApplication keeps using argc and argv for as long as it lives. The
  // offscreen platform lets this process measure text without a display of its own.
  static char* argv[] = {const_cast<char*>("launcher_e2e_tests"), const_cast<char*>("-platform"),
                         const_cast<char*>("offscreen"), nullptr};
  [[maybe_unused]] static const QGuiApplication* application = [] {
    auto* made = new QGuiApplication(argc, argv);
    // The fonts have to be registered after the application exists and before the first width is
    // measured, or the text would be measured in a substitute font.
    launcher::RegisterSkinFonts();
    return made;
  }();
  return QFontMetrics(launcher::CaptionFont()).horizontalAdvance(text);
}

// Closing the descriptor gives up the lock, also when Acquire opened the file but timed out.
PortLock::~PortLock() {
  if (fd_ >= 0) close(fd_);
}

// The lock belongs to the open descriptor and not to the file's existence, so a file left over
// from an ended test does no harm. O_CLOEXEC keeps started programs from holding the lock on, and
// the non-blocking attempts let the timeout apply.
bool PortLock::Acquire(std::chrono::milliseconds timeout) {
  const std::string path = (fs::temp_directory_path() / ("brindlevale-e2e-port-" + std::to_string(kServicePort))).string();
  fd_ = open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
  if (fd_ < 0) return false;
  return WaitUntil([this] { return flock(fd_, LOCK_EX | LOCK_NB) == 0; }, timeout);
}

void LauncherOnXvfb::SetUp() {
  // Long enough for the other cases of a parallel run, one after another.
  ASSERT_TRUE(portLock.Acquire(600s)) << "another test holds 127.0.0.1:47801";
  // Asked only once the lock is held, so an open port is not that of another test waiting its
  // turn.
  if (PortOpen(kServicePort))
    FAIL() << "127.0.0.1:47801 is in use (a running service or demo): stop it and run the tests again";
  fs::create_directories(home.path() / "run");
  // An XDG runtime folder has to be accessible to its owner alone.
  fs::permissions(home.path() / "run", fs::perms::owner_all);
  MakeOpener();
  StartDisplay();
  // A failed ASSERT leaves only the function it stands in, so without this check the service would
  // start although there is no display.
  if (HasFatalFailure()) return;
  StartPeer();
}

void LauncherOnXvfb::StartDisplay() {
  // Xvfb picks a free display number itself and writes it to its output.
  // Without -noreset it resets whenever its last client leaves (an xdotool
  // call between two launchers), and refuses connections while it does.
  xvfb = std::make_unique<BackgroundProcess>(
      std::vector<std::string>{"Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                               "-noreset"},
      logs.path().string());
  // Waits for the line break, so the number is complete: "99" and a line break become display
  // ":99".
  const auto output = xvfb->WaitForOutput("\n", 10s);
  ASSERT_TRUE(output) << xvfb->Errors();
  display = ":" + Trimmed(*output);
}

void LauncherOnXvfb::MakeOpener() const {
  // One record a call, its arguments each ended by a NUL; renamed into place
  // whole, so a record is never read half-written.
  fs::create_directories(opener.path() / "opened");
  // Found first on the launcher's PATH, this script writes down its arguments and opens nothing.
  // The shell's process id in the name keeps concurrent calls apart; OpenedLinks reads the
  // records.
  const std::string script = opener.Write(
      "bin/xdg-open", "#!/bin/sh\nrecord=\"" + (opener.path() / "opened").string() +
                          "/call.$$\"\nprintf '%s\\0' \"$@\" > \"$record.tmp\" && mv \"$record.tmp\" \"$record\"\n");
  fs::permissions(script, fs::perms::owner_all);
}

// Builds a fresh service folder with the service's own commands. The order counts: init creates
// the folder, an account exists before it is credited or banned, and Serve comes last. The credit
// of 150 is the balance that PlayTheLoginRound looks for in the menu.
void LauncherOnXvfb::StartPeer() {
  const std::string data = (serviceData.path() / "data").string();
  auto run = [](const std::vector<std::string>& argv, const std::string& input = "") {
    ProcessOptions options;
    options.input = input;
    options.timeout = 20s;
    return RunProcess(argv, options).exitCode;
  };
  ASSERT_EQ(run({BRV_SERVICE, "init", "--data", data}), 0);
  ASSERT_EQ(run({BRV_SERVICE, "add-account", "--data", data, kPlayer}, std::string(kPassword) + "\n"), 0);
  ASSERT_EQ(run({BRV_SERVICE, "credit", "--data", data, kPlayer, "150"}), 0);
  // Has the same password as the player's account, so a refused login can be put down to the ban.
  ASSERT_EQ(run({BRV_SERVICE, "add-account", "--data", data, kBanned}, std::string(kPassword) + "\n"), 0);
  ASSERT_EQ(run({BRV_SERVICE, "ban", "--data", data, kBanned}), 0);
  Serve(data);
}

int LauncherOnXvfb::Serve(const fs::path& data, const std::string& listen, const std::vector<std::string>& extra) {
  std::vector<std::string> argv = {BRV_SERVICE,  "serve",           "--data", data.string(),
                                   "--listen",   listen,            "--launcher", publishedLauncher};
  argv.insert(argv.end(), extra.begin(), extra.end());
  service = std::make_unique<BackgroundProcess>(argv, logs.path().string());
  const auto ready = service->WaitForOutput("\n", 10s);
  std::smatch port;
  // Kept in a variable because the match results point into this string and are read after the
  // search.
  const std::string said = ready.value_or("");
  EXPECT_TRUE(std::regex_search(said, port, std::regex("listening on http://[0-9.]+:([0-9]+)")))
      << said << service->Errors();
  return port.empty() ? -1 : std::stoi(port[1]);
}

// False when the build has no demo data to offer. The folder is copied so that a test may change
// it, and symbolic links stay links.
bool LauncherOnXvfb::CopyDemoData(const fs::path& data) {
  if (std::string(BRV_DEMO_DATA).empty()) return false;
  fs::copy(BRV_DEMO_DATA, data, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  return true;
}

// Points the home, runtime and data folders into the test's own folder, so no real settings are
// read or written. The folder of the recording xdg-open stands first on PATH, ahead of an
// installed one.
std::map<std::string, std::string> LauncherOnXvfb::LauncherEnvironment() const {
  const char* path = std::getenv("PATH");
  return {{"DISPLAY", display},
          {"HOME", home.path().string()},
          {"XDG_RUNTIME_DIR", (home.path() / "run").string()},
          {"XDG_DATA_HOME", (home.path() / "data").string()},
          {"QT_QPA_PLATFORM", "xcb"},
          // A desktop's scaling, which the launcher's window never follows.
          {"QT_SCALE_FACTOR", "2"},
          {"QT_SCREEN_SCALE_FACTORS", "2"},
          {"PATH", (opener.path() / "bin").string() + ":" + (path ? path : "/usr/bin:/bin")}};
}

void LauncherOnXvfb::ExpectASecondStartToEndAtOnce() const {
  const auto startedAt = std::chrono::steady_clock::now();
  ProcessOptions second;
  second.env = LauncherEnvironment();
  // Longer than the one second allowed below, so a start that is merely slow still returns and is
  // reported by its measured time.
  second.timeout = 5000ms;
  EXPECT_EQ(RunProcess({BRV_LAUNCHER}, second).exitCode, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - startedAt, 1000ms);
}

void LauncherOnXvfb::StartLauncher() {
  // The pointer out of the window: no button shows its hover picture.
  X({"xdotool", "mousemove", "0", "0"});
  launcher = std::make_unique<BackgroundProcess>(std::vector<std::string>{BRV_LAUNCHER}, logs.path().string(),
                                                 LauncherEnvironment());
  ASSERT_TRUE(WaitUntil([this] { return !LauncherWindows().empty(); }, 15s)) << launcher->Errors();
  windowId = LauncherWindows().front();
  // Read once and never refreshed: later clicks and picture checks count on the window staying
  // where it first appeared.
  windowAt = Geometry(windowId).topLeft();
}

// Runs an X tool against the test's display, not the one the tests may have been started from.
ProcessResult LauncherOnXvfb::X(const std::vector<std::string>& argv) const {
  ProcessOptions options;
  options.env = {{"DISPLAY", display}};
  options.timeout = 10s;
  return RunProcess(argv, options);
}

// Lists visible windows only, so a hidden launcher gives an empty list. A dropped-down list has
// the same class and appears here as a second id.
std::vector<std::string> LauncherOnXvfb::LauncherWindows() const {
  const ProcessResult found = X({"xdotool", "search", "--onlyvisible", "--class", "TfrmBrindlevaleLauncher"});
  std::vector<std::string> ids;
  std::istringstream lines(found.out);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) ids.push_back(line);
  return ids;
}

// Reads the numbers out of xwininfo's text; a field that is not found becomes -1.
QRect LauncherOnXvfb::Geometry(const std::string& id) const {
  const std::string info = X({"xwininfo", "-id", id}).out;
  auto field = [&](const char* name) {
    std::smatch match;
    return std::regex_search(info, match, std::regex(std::string(name) + ":\\s+(-?\\d+)")) ? std::stoi(match[1]) : -1;
  };
  return {field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height")};
}

void LauncherOnXvfb::ClickOnScreen(QPoint at) const {
  // Then out of the window again: no button keeps its hover picture.
  X({"xdotool", "mousemove", std::to_string(at.x()), std::to_string(at.y()), "click", "1", "mousemove", "0", "0"});
}

void LauncherOnXvfb::StartWindowManager(std::unique_ptr<BackgroundProcess>& windowManager) const {
  windowManager = std::make_unique<BackgroundProcess>(
      std::vector<std::string>{"openbox", "--sm-disable"}, logs.path().string(),
      std::map<std::string, std::string>{{"DISPLAY", display}, {"HOME", home.path().string()}});
  // A window manager announces itself on the root window once it manages.
  ASSERT_TRUE(WaitUntil(
      [&] { return X({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).out.find("window id") != std::string::npos; },
      10s))
      << windowManager->Errors();
}

void LauncherOnXvfb::ClickAt(QPoint inWindow) const { ClickOnScreen(windowAt + inWindow); }

void LauncherOnXvfb::FillEdit(const QRect& edit, const std::string& text) const {
  ClickAt(edit.center());
  // The click gives the field the focus and this selects its old content, so that the typed text
  // replaces it instead of being added.
  X({"xdotool", "key", "ctrl+a"});
  X({"xdotool", "type", "--delay", "20", text});
}

// The symbol's place is known in the window, but the picture covers the panel, so the panel's
// corner is subtracted to find the same spot in the picture.
bool LauncherOnXvfb::WaitForLoginPanel(std::chrono::milliseconds timeout) const {
  return WaitForPicture(kLoginPersonSymbol, SkinPicture("iLogin"), kLoginPersonSymbol.topLeft() - kPanelAt, timeout);
}

// The upload button's picture serves as the sign that the menu is showing.
bool LauncherOnXvfb::WaitForMenu() const { return WaitForPicture(kJiSkinUpload, SkinPicture("jiSkinUpload")); }

bool LauncherOnXvfb::WaitForOptionsPanel() const {
  return WaitForPicture(InPanel(kPanelAt, {10, 10, 340, 30}), SkinPicture("iStartOptions"), {10, 10});
}

// Returns right after the click; the caller waits for the menu or an error panel, depending on
// what it expects.
void LauncherOnXvfb::LogIn(const std::string& user, const std::string& password) const {
  FillEdit(kJeUser, user);
  FillEdit(kJePassword, password);
  ClickAt(kJiConnect.center());
}

std::optional<QRect> LauncherOnXvfb::ChooseInDroppedList(int entry) const {
  // The dropped-down list is a window of its own, of the launcher's class.
  std::vector<std::string> others;
  WaitUntil(
      [&] {
        // The condition runs repeatedly, so ids of an earlier round must not pile up.
        others.clear();
        for (const std::string& id : LauncherWindows())
          if (id != windowId) others.push_back(id);
        return !others.empty();
      },
      5s);
  // With no other window, or more than one, there is no telling which is the list, so nothing is
  // clicked.
  if (others.size() != 1) return std::nullopt;
  const QRect list = Geometry(others.front());
  constexpr int kEntryHeight = 22;
  // What the 22-pixel entries leave over is the frame, half above and half below. A list 46 pixels
  // high has a frame of 1, and entry 1 is clicked 1 + 22 + 11 = 34 pixels below its top.
  const int frame = (list.height() % kEntryHeight) / 2;
  ClickOnScreen(QPoint(list.center().x(), list.top() + frame + entry * kEntryHeight + kEntryHeight / 2));
  return list;
}

bool LauncherOnXvfb::ChooseInList(const QRect& face, int entry) const {
  ClickAt(face.center());
  return ChooseInDroppedList(entry).has_value();
}

// Takes the area from the screen, so another window lying over the launcher would be in the
// picture too.
std::optional<QImage> LauncherOnXvfb::WindowImage(const QRect& inWindow) const {
  return ScreenImage(display, inWindow.translated(windowAt));
}

std::optional<QImage> LauncherOnXvfb::SettledWindowImage(const QRect& inWindow, std::chrono::milliseconds still,
                                                         std::chrono::milliseconds timeout) const {
  std::optional<QImage> shown;
  auto shownSince = std::chrono::steady_clock::now();
  const bool settled = WaitUntil(
      [&] {
        const std::optional<QImage> now = WindowImage(inWindow);
        const auto at = std::chrono::steady_clock::now();
        if (!now) return false;
        if (!shown || *now != *shown) {
          shown = now;
          shownSince = at;
          return false;
        }
        return at - shownSince >= still;
      },
      timeout);
  return settled ? shown : std::nullopt;
}

bool LauncherOnXvfb::WaitForPicture(const QRect& inWindow, const QImage& picture, QPoint inPicture,
                                    std::chrono::milliseconds timeout) const {
  // Cuts from the picture the part that belongs to the window area; inPicture is that part's
  // corner.
  const QImage want = picture.copy(QRect(inPicture, inWindow.size()));
  double last = -1;
  const bool seen = WaitUntil(
      [&] {
        const auto shown = WindowImage(inWindow);
        // -1 means that no screen picture could be taken. The test of shown below keeps it from
        // passing as a small difference, and it appears in the message if the wait fails.
        last = shown ? MeanDifference(*shown, want) : -1;
        return shown && last < kSamePicture;
      },
      timeout);
  if (!seen) std::cerr << "the area " << inWindow.x() << "," << inWindow.y() << " differs by " << last << '\n';
  return seen;
}

// Finds where a text ends by comparing the screen with the bare background and searching columns
// from the right. The result is in window coordinates; nothing comes back both when the screen
// cannot be read and when no pixel differs by more than kInk.
std::optional<int> LauncherOnXvfb::InkRightEdge(const QRect& inWindow, const QImage& picture, QPoint inPicture) const {
  const auto shown = WindowImage(inWindow);
  if (!shown) return std::nullopt;
  const QImage under = picture.copy(QRect(inPicture, inWindow.size())).convertToFormat(QImage::Format_RGB32);
  for (int x = inWindow.width() - 1; x >= 0; --x) {
    for (int y = 0; y < inWindow.height(); ++y) {
      const QRgb p = shown->pixel(x, y), q = under.pixel(x, y);
      if (std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))}) > kInk)
        return inWindow.x() + x;
    }
  }
  return std::nullopt;
}

std::vector<std::vector<std::string>> LauncherOnXvfb::OpenedLinks() const {
  std::vector<std::vector<std::string>> calls;
  // Folder entries come in no fixed order, so several calls need not be listed in the order they
  // were made.
  for (const auto& entry : fs::directory_iterator(opener.path() / "opened")) {
    // Still being written; the script renames it when it is complete.
    if (entry.path().extension() == ".tmp") continue;
    std::vector<std::string> arguments;
    std::istringstream record(ReadFileBytes(entry.path().string()));
    // Each argument ends with a NUL, so links with blanks or line breaks stay whole and the last
    // one is not followed by an empty extra.
    for (std::string argument; std::getline(record, argument, '\0');) arguments.push_back(argument);
    calls.push_back(arguments);
  }
  return calls;
}

// Returns at once for a count of 0, and more links than asked for also satisfy it; callers compare
// the list itself afterwards.
bool LauncherOnXvfb::WaitForOpenedLinks(std::size_t count, std::chrono::milliseconds timeout) const {
  return WaitUntil([&] { return OpenedLinks().size() >= count; }, timeout);
}

// Empty until the launcher has written its settings, which lets WaitForSetting start before the
// file exists.
std::string LauncherOnXvfb::Settings() const {
  const fs::path file = ClientRoot() / "brindlevale.cfg";
  return fs::exists(file) ? ReadFileBytes(file.string()) : "";
}

// Looks for the text anywhere in the file, so a short value also matches a longer one that starts
// the same: "group=1" is found in "group=10".
bool LauncherOnXvfb::WaitForSetting(const std::string& line, std::chrono::milliseconds timeout) const {
  return WaitUntil([&] { return Settings().find(line) != std::string::npos; }, timeout);
}

void LauncherOnXvfb::PlayTheLoginRound(const std::string& coverId, const std::function<void()>& endCover,
                                       std::chrono::steady_clock::time_point startedAt,
                                       std::chrono::milliseconds slowWait) {
  const auto stack = [this] { return StackTopFirst(X({"xwininfo", "-root", "-children"}).out); };
  const unsigned long launcherWindow = std::stoul(windowId), coverWindow = std::stoul(coverId);
  ASSERT_TRUE(WaitUntil([&] { return Above(stack(), coverWindow, launcherWindow); }, 5s))
      << "the other window on top before the second start";

  // A second start ends at once, with code 0, brings the running launcher
  // forward and leaves one window.
  ExpectASecondStartToEndAtOnce();
  EXPECT_TRUE(WaitUntil([&] { return Above(stack(), launcherWindow, coverWindow); }, 5s))
      << "the launcher's window above the other one";
  EXPECT_EQ(LauncherWindows().size(), 1u);
  endCover();
  ASSERT_TRUE(WaitForLoginPanel()) << "the window shows whole";

  // The keyboard is in the account name: typing needs no click. Tab goes to
  // the password, Shift+Tab back to the name, which it marks whole, so that
  // what is typed then replaces it.
  const QPoint background = windowAt + kLoginPersonSymbol.topLeft() - QPoint(20, 0);
  X({"xdotool", "mousemove", std::to_string(background.x()), std::to_string(background.y())});
  X({"xdotool", "type", "--delay", "20", "nam"});
  EXPECT_TRUE(WaitForSetting("login=nam", 5s)) << "typed into the name";
  X({"xdotool", "key", "--delay", "20", "Tab", "x", "shift+Tab", "e"});
  EXPECT_TRUE(WaitForSetting("login=e\r\n", 5s)) << Settings();
  X({"xdotool", "mousemove", "0", "0"});

  FillEdit(kJeUser, kPlayer);
  FillEdit(kJePassword, "wrong-password");
  EXPECT_TRUE(WaitForSetting("login=player", 5s)) << "each keystroke is saved";
  // The name as the window drew it: a keystroke is saved as the window takes
  // it, but drawn only once the window has no keys left to take (the
  // password's keys come right after).
  const std::optional<QImage> typedName = SettledWindowImage(kJeUser, 1s, 15s);
  ASSERT_TRUE(typedName.has_value()) << "the typed name is drawn";

  // A wrong password asks; either answer brings the login panel back with
  // the typed name, and only yes opens the deployment's page.
  const struct {
    const char* answer;
    QRect button;
    std::vector<std::vector<std::string>> opened;
  } kAnswers[] = {{"НЕТ", kJiNo, {}}, {"ДА", kJiYes, {{DefaultDeploymentFile().Value("link.bad_login")}}}};
  for (const auto& answer : kAnswers) {
    SCOPED_TRACE(answer.answer);
    ClickAt(kJiConnect.center());
    ASSERT_TRUE(WaitForPicture(kIInfoHeader, SkinPicture("iBadLoginHeader")));
    ASSERT_TRUE(WaitForPicture(kJiNo, SkinPicture("jiBadLoginNo")));
    ClickAt(answer.button.center());
    ASSERT_TRUE(WaitForLoginPanel());
    EXPECT_TRUE(WaitForPicture(kJeUser, *typedName)) << "the typed name stays";
    WaitForOpenedLinks(answer.opened.size(), slowWait);
    EXPECT_EQ(OpenedLinks(), answer.opened) << "one argument: the link";
  }

  // The right password shows the menu with the player's balance.
  FillEdit(kJePassword, kPassword);
  ClickAt(kJiConnect.center());
  ASSERT_TRUE(WaitForMenu());
  const int balanceEnds = kRlBalanceLine.x() + CaptionTextWidth(QStringLiteral("Ваш баланс: 150 руб."));
  std::optional<int> inkEnds;
  EXPECT_TRUE(WaitUntil(
      [&] {
        inkEnds = InkRightEdge(kRlBalanceLine, SkinPicture("iMenu"), kRlBalanceLine.topLeft() - kPanelAt);
        return inkEnds && std::abs(*inkEnds - balanceEnds) <= 4;
      },
      5s))
      << "the balance line ends at " << inkEnds.value_or(-1) << ", not near " << balanceEnds;

  // The watchdog lets a current launcher run on; the close button ends it.
  std::this_thread::sleep_until(startedAt + 3500ms);
  EXPECT_FALSE(launcher->Wait(0ms).has_value()) << "still running";
  ClickAt(kJiCloseTop.center());
  EXPECT_EQ(launcher->Wait(slowWait), std::optional<int>(0));
  EXPECT_TRUE(LauncherWindows().empty());
}

std::optional<LauncherOnXvfb::GameStartTimes> LauncherOnXvfb::ExpectTheGameStartToHideAndHandOver(
    std::chrono::milliseconds hideTimeout, std::chrono::milliseconds endTimeout) {
  GameStartTimes times;
  const bool hidden = WaitUntil(
      [&] {
        if (!LauncherWindows().empty()) return false;
        times.hiddenAt = std::chrono::steady_clock::now();
        return true;
      },
      hideTimeout);
  if (!hidden) {
    ADD_FAILURE() << "the game start hides the window";
    return std::nullopt;
  }
  // A second start meanwhile ends at once and leaves the window hidden until
  // the launcher ends.
  if (launcher->Wait(0ms).has_value()) {
    ADD_FAILURE() << "ended before the second start";
    return std::nullopt;
  }
  ExpectASecondStartToEndAtOnce();
  // Five seconds after the game's start the launcher hands the session over and ends.
  std::optional<int> code;
  bool shownAgain = false;
  WaitUntil(
      [&] {
        code = launcher->Wait(0ms);
        if (!code && !LauncherWindows().empty()) shownAgain = true;
        return code.has_value();
      },
      endTimeout);
  times.endedAt = std::chrono::steady_clock::now();
  EXPECT_FALSE(shownAgain) << "the second start showed the hidden window";
  EXPECT_EQ(code, std::optional<int>(0));
  return times;
}

}  // namespace brv::test
