/*
 * Runs the end-to-end cases against the Windows build of the launcher under Wine, by overriding
 * the fixture's steps that differ from a native run. One global test environment starts the
 * display and copies the Wine prefix before the first case; every case then reuses both. Each case
 * begins by removing the client's data folder and starting its peer, and finishes by ending the
 * prefix's programs, so no process carries over. The session's problem text has to be empty before
 * the prefix's paths or the display are used. Helpers at the end prepare a Windows runtime in the
 * service's data and read back what the started game reported.
 */
#include "tests/e2e/launcher_under_wine.h"

#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "codec/cp1251.h"
#include "codec/crypt.h"
#include "tests/e2e/x_screen.h"
#include "tests/support/test_deployment.h"

namespace brv::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Wine names a window's X class after its program.
constexpr const char* kWineWindowClass = "^brindlevale\\.exe$";

// A variable set to an empty string counts as unset and gives the fallback as well.
std::string FromEnvironment(const char* name, const char* fallback = "") {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

std::string Wine() { return FromEnvironment("BRV_WINE", "/usr/lib/wine/wine"); }
std::string WinePrefix() { return FromEnvironment("BRV_WINE_PREFIX"); }
std::string PreparedPrefix() { return FromEnvironment("BRV_WINE_PREPARED"); }

// The cast matters: std::isspace is undefined for a negative char, which bytes above 127 can be.
std::string Trimmed(std::string text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
}

// What the whole run shares: one display, one Wine prefix copied from the
// prepared one; at the end every program of the prefix is ended
// (wineserver -k) and the display goes.
class WineSession : public ::testing::Environment {
 public:
  // Valid only once SetUp has run, since that sets instance_; gtest runs it before the first case,
  // but not before static initialisers.
  static WineSession& Get() { return *instance_; }

  void SetUp() override {
    // Set ahead of the early returns, so that after a failed setup the cases can still reach
    // problem() and report it.
    instance_ = this;
    if (WinePrefix().empty() || PreparedPrefix().empty() || FromEnvironment("BRV_WINDOWS_LAUNCHER").empty() ||
        FromEnvironment("BRV_JAVA_STAND_IN").empty()) {
      problem_ = "BRV_WINE_PREFIX, BRV_WINE_PREPARED, BRV_WINDOWS_LAUNCHER and BRV_JAVA_STAND_IN name the Windows build's parts";
      return;
    }
    // With -displayfd 1 Xvfb picks a free display number itself and writes it to its standard
    // output, followed by a line break. Waiting for that line therefore also waits until the
    // server is up.
    xvfb_ = std::make_unique<BackgroundProcess>(
        std::vector<std::string>{"Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                                 "-noreset"},
        logs_.path().string());
    const auto number = xvfb_->WaitForOutput("\n", 10s);
    if (!number) {
      problem_ = "Xvfb did not start: " + xvfb_->Errors();
      return;
    }
    // Output of "7\n" becomes the display ":7".
    display_ = ":" + Trimmed(*number);
    const ProcessResult made = PrefixScript({"copy", Wine(), PreparedPrefix(), WinePrefix()}, 60s);
    if (made.exitCode != 0) {
      problem_ = "no Wine prefix: " + made.out + made.err;
      return;
    }
    // Wine marks the registry of a 64-bit prefix "#arch=win64".
    is64Bit_ = ReadFileBytes((fs::path(WinePrefix()) / "system.reg").string()).find("\n#arch=win64\n") !=
               std::string::npos;
    std::cout << "Windows under Wine: " << (is64Bit_ ? "64-bit" : "32-bit") << '\n';
    // The prefix's user name isn't fixed, so it is found by its folder: any entry but Public that
    // has AppData/Roaming.
    for (const auto& entry : fs::directory_iterator(fs::path(WinePrefix()) / "drive_c/users"))
      if (entry.path().filename() != "Public" && fs::is_directory(entry.path() / "AppData/Roaming"))
        user_ = entry.path().filename().string();
    if (user_.empty()) problem_ = "the prefix has no user folder with AppData\\Roaming";
  }

  void TearDown() override {
    // The programs are ended while their display still exists; only then does Xvfb go.
    if (!WinePrefix().empty()) EndPrograms();
    xvfb_.reset();
  }

  // Ends every program still running in the prefix.
  void EndPrograms() const { PrefixScript({"end", Wine(), WinePrefix()}, 60s); }

  const std::string& problem() const { return problem_; }
  const std::string& display() const { return display_; }
  const std::string& user() const { return user_; }
  bool is64Bit() const { return is64Bit_; }

 private:
  static ProcessResult PrefixScript(std::vector<std::string> arguments, std::chrono::milliseconds timeout) {
    ProcessOptions options;
    options.timeout = timeout;
    // The words for the shell go in front, so {"end", wine, prefix} runs as sh wine_prefix.sh end
    // wine prefix.
    arguments.insert(arguments.begin(), {"sh", BRV_SOURCE_DIR "/tests/windows/wine_prefix.sh"});
    return RunProcess(arguments, options);
  }

  static inline WineSession* instance_ = nullptr;
  TempDir logs_;
  std::unique_ptr<BackgroundProcess> xvfb_;
  std::string problem_, display_, user_;
  bool is64Bit_ = false;
};

// The initialiser registers the session before main runs the tests. gtest owns the object and
// deletes it; the pointer here only gives the call a place to run.
[[maybe_unused]] ::testing::Environment* const kSession = ::testing::AddGlobalTestEnvironment(new WineSession);

// Takes two digits for each byte: "410d" gives the bytes 0x41 and 0x0d. A single digit left at the
// end is dropped, and a pair that doesn't start with a hex digit makes std::stoi throw.
std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t at = 0; at + 1 < hex.size(); at += 2) bytes += static_cast<char>(std::stoi(hex.substr(at, 2), nullptr, 16));
  return bytes;
}

}  // namespace

// Undoes the hand-off's encoding on the first line of the content. The deployment's two alphabets
// are passed in swapped order, target first, so the substitution runs backwards; it works on wide
// text, hence the conversions from and to CP1251 around it. DecodeText comes last, on the restored
// text. Content without a line break is taken whole.
std::string HandedOverSession(const std::string& hexContent) {
  const deployment::Deployment deployment = DefaultDeployment();
  const std::string content = FromHex(hexContent);
  const std::string line = content.substr(0, content.find_first_of("\r\n"));
  const codec::AlphabetPair back{deployment.handOff.target, deployment.handOff.source};
  return codec::DecodeText(codec::Utf16ToCp1251(codec::WideSubstituteText(codec::Cp1251ToUtf16(line), back)));
}

std::string LauncherUnderWine::WindowsLauncher() { return FromEnvironment("BRV_WINDOWS_LAUNCHER"); }

std::string LauncherUnderWine::WineProgram() { return Wine(); }

bool LauncherUnderWine::WindowsIs64Bit() { return WineSession::Get().is64Bit(); }

std::string LauncherUnderWine::RuntimeArchitecture() { return WindowsIs64Bit() ? "x64" : "x86"; }

// Set in the constructor because SetUp already starts the peer, which publishes this launcher.
LauncherUnderWine::LauncherUnderWine() { publishedLauncher = WindowsLauncher(); }

void LauncherUnderWine::SetUp() {
  const WineSession& session = WineSession::Get();
  // This check guards the rest: with an empty user name ClientRoot() would name a different folder
  // below, where it is removed with all its content.
  ASSERT_EQ(session.problem(), "");
  // The run has a network of its own (tests/windows/own_network.sh): the
  // deployment's port is free unless the program runs outside it.
  if (PortOpen(kServicePort))
    FAIL() << "127.0.0.1:47801 is in use: run the cases in a network of their own (tests/windows/own_network.sh)";
  display = session.display();
  MakeOpener();
  // Every case is a first start: no data folder yet.
  fs::remove_all(ClientRoot());
  StartPeer();
}

// The picture is taken first, while the launcher's windows are still on the screen. Stopping the
// launcher ends only the process the case started; EndPrograms then ends what else runs in the
// prefix, such as a game that outlives its launcher.
void LauncherUnderWine::TearDown() {
  // What the screen showed when a case failed, for whoever looks into it.
  const std::string shots = FromEnvironment("BRV_E2E_FAILURE_SHOTS");
  if (HasFailure() && !shots.empty()) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    fs::create_directories(shots);
    if (const auto screen = ScreenImage(display, QRect(0, 0, 1280, 1024)))
      screen->save(QString::fromStdString((fs::path(shots) / (std::string(test->name()) + ".png")).string()));
  }
  if (HasFailure() && service) std::cerr << "the service's log:\n" << service->Errors() << service->Output();
  if (launcher) launcher->Stop(SIGKILL);
  WineSession::Get().EndPrograms();
}

void LauncherUnderWineWithWindowManager::SetUp() {
  LauncherUnderWine::SetUp();
  // A fatal failure in the base SetUp only returns from that function, so it has to be asked for
  // here before going on.
  if (HasFatalFailure()) return;
  ASSERT_NO_FATAL_FAILURE(StartWindowManager(windowManager));
}

void LauncherUnderWineWithWindowManager::TearDown() {
  LauncherUnderWine::TearDown();
  windowManager.reset();
}

// An empty load order for mscoree and mshtml disables both libraries, which keeps Wine from asking
// to install Mono and Gecko over the launcher's window.
std::map<std::string, std::string> LauncherUnderWine::LauncherEnvironment() const {
  // Wine's browser hands links to xdg-open: the recorder comes first on PATH.
  return {{"DISPLAY", display},
          {"WINEPREFIX", WinePrefix()},
          {"WINEDEBUG", "-all"},
          {"WINEDLLOVERRIDES", "mscoree,mshtml="},
          {"PATH", (opener.path() / "bin").string() + ":" + FromEnvironment("PATH", "/usr/bin:/bin")}};
}

void LauncherUnderWine::StartLauncher() {
  // The display is shared by all cases, so the pointer may still lie where the previous one left
  // it.
  X({"xdotool", "mousemove", "0", "0"});
  launcher = std::make_unique<BackgroundProcess>(std::vector<std::string>{Wine(), WindowsLauncher()},
                                                 logs.path().string(), LauncherEnvironment());
  // The first program of a case starts the prefix's wineserver too.
  ASSERT_TRUE(WaitUntil([this] { return !LauncherWindows().empty(); }, 30s)) << launcher->Errors();
  windowId = LauncherWindows().front();
  windowAt = Geometry(windowId).topLeft();
}

void LauncherUnderWine::ExpectASecondStartToEndAtOnce() const {
  ProcessOptions second;
  second.env = LauncherEnvironment();
  // A timeout is reported apart from a wrong exit code, so a hanging second start can be told from
  // a failing one.
  second.timeout = 15s;
  const ProcessResult ended = RunProcess({Wine(), WindowsLauncher()}, second);
  EXPECT_FALSE(ended.timedOut) << "the second start did not end";
  EXPECT_EQ(ended.exitCode, 0) << ended.err;
}

// xdotool prints one window id on each line; when nothing matches, the output is empty and so is
// the list.
std::vector<std::string> LauncherUnderWine::LauncherWindows() const {
  const ProcessResult found = X({"xdotool", "search", "--onlyvisible", "--class", kWineWindowClass});
  std::vector<std::string> ids;
  std::istringstream lines(found.out);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) ids.push_back(line);
  return ids;
}

void LauncherUnderWine::FillEdit(const QRect& edit, const std::string& text) const {
  // The pointer stays over the edit while the keys go: with no window manager
  // the keyboard may follow the pointer.
  const QPoint at = windowAt + edit.center();
  // End and shift+Home select the whole line and BackSpace clears it, so an empty text leaves the
  // edit empty. One xdotool call does all the steps in order.
  std::vector<std::string> keys = {"xdotool", "mousemove", std::to_string(at.x()), std::to_string(at.y()),
                                   "click", "1", "key", "End", "shift+Home", "BackSpace"};
  // "type" takes every word after it as text: it comes last.
  if (!text.empty()) keys.insert(keys.end(), {"type", "--delay", "20", text});
  X(keys);
  X({"xdotool", "mousemove", "0", "0"});
}

// QRect::bottom() is the last row inside the face, so +2 leaves one row free. A face with top 100
// and height 22 ends at row 121; entry 0 then starts at 123 and entry 2 at 167.
QRect LauncherUnderWine::EntryRow(const QRect& face, int entry) {
  constexpr int kEntryHeight = 22;
  return {face.left(), face.bottom() + 2 + entry * kEntryHeight, face.width() - 40, kEntryHeight};
}

// Counts how many of the first rows below the face a list covers after a click on it. Each row is
// pictured before the click and counts as covered once its mean difference exceeds 20. Asked for 3
// rows with a list of 2 entries, it gives 2 if the third row's picture stays as it was. A row that
// couldn't be pictured beforehand is never counted, and 0 comes back when nothing changes within 5
// s.
int LauncherUnderWine::DropDownBelow(const QRect& face, int rows) const {
  std::vector<QImage> before;
  for (int entry = 0; entry < rows; ++entry) before.push_back(WindowImage(EntryRow(face, entry)).value_or(QImage()));
  const auto covered = [&] {
    int count = 0;
    for (int entry = 0; entry < rows; ++entry) {
      const auto now = WindowImage(EntryRow(face, entry));
      if (now && !before[entry].isNull() && MeanDifference(*now, before[entry]) > 20) ++count;
    }
    return count;
  };
  ClickAt(face.center());
  if (!WaitUntil([&] { return covered() > 0; }, 5s)) return 0;
  std::this_thread::sleep_for(300ms);  // the whole list is drawn
  return covered();
}

bool LauncherUnderWine::ChooseInList(const QRect& face, int entry) const {
  // Watches the rows down to the wanted one: entry 2 needs three.
  const bool dropped = DropDownBelow(face, entry + 1) > 0;
  ClickAt(EntryRow(face, entry).center());
  return dropped;
}

fs::path LauncherUnderWine::UsersFolder() { return fs::path(WinePrefix()) / "drive_c/users"; }

fs::path LauncherUnderWine::ClientRoot() const {
  return UsersFolder() / WineSession::Get().user() / "AppData/Roaming/.brindlevale";
}

// The same folder as ClientRoot(), as Windows programs see it: Wine shows drive_c as C:. The two
// must be changed together.
std::string LauncherUnderWine::ClientRootForWindows() const {
  return "C:\\users\\" + WineSession::Get().user() + "\\AppData\\Roaming\\.brindlevale";
}

// From a first line "0 ABC" this gives "ABC"; with no output it gives an empty string.
std::string LauncherUnderWine::NetbiosAdapterAddress() const {
  ProcessOptions options;
  options.env = LauncherEnvironment();
  options.timeout = 30s;
  const ProcessResult answered = RunProcess({Wine(), FromEnvironment("BRV_NETBIOS_ANSWER")}, options);
  EXPECT_EQ(answered.exitCode, 0) << answered.out << answered.err;
  // The first line: "NUMBER ADDRESS".
  std::istringstream first(answered.out.substr(0, answered.out.find('\n')));
  std::string number, address;
  first >> number >> address;
  return address;
}

// Both architectures are filled, so the data serves a 32-bit and a 64-bit prefix alike. Each
// architecture.txt lets a case tell which runtime was delivered. Publishing has to come after the
// swap, so that it works on the final files. The bin folders must exist already, as copy_file
// doesn't create them.
void LauncherUnderWine::MakeWindowsRuntime(const fs::path& data) const {
  for (const char* architecture : {"x64", "x86"}) {
    const fs::path runtime = data / "files/runtime" / architecture;
    fs::remove(runtime / "bin/java");
    fs::copy_file(FromEnvironment("BRV_JAVA_STAND_IN"), runtime / "bin/javaw.exe", fs::copy_options::overwrite_existing);
    std::ofstream(runtime / "architecture.txt", std::ios::binary) << architecture;
  }
  ProcessOptions options;
  options.timeout = 60s;
  const ProcessResult published = RunProcess({BRV_TOOL, "publish", "--deployment", BRV_DEPLOYMENT_FILE, data.string()}, options);
  ASSERT_EQ(published.exitCode, 0) << published.out << published.err;
}

// Uses EXPECT because gtest's ASSERT macros need a function returning void; after a missed report
// it therefore still goes on to read the file.
Report LauncherUnderWine::ReportOfTheGame() const {
  const fs::path file = ClientRoot() / "java-report.txt";
  EXPECT_TRUE(WaitUntil([&] { return fs::exists(file); }, 40s)) << "the runtime's Java wrote no report";
  const Report report = ReadReport(file.string());
  EXPECT_EQ(Value(report, "java.check"), "passed") << ::testing::PrintToString(Values(report, "java.fault"));
  return report;
}

// Rebuilds the command line in argv order: the program first, then the arguments as the report
// lists them.
std::vector<std::string> LauncherUnderWine::CommandOf(const Report& report) {
  std::vector<std::string> command = {Value(report, "program")};
  for (const std::string& argument : Values(report, "arg")) command.push_back(argument);
  return command;
}

}  // namespace brv::test
