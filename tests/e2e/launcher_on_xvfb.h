#pragma once
// The fixture of the end-to-end cases: the real launcher program on a display
// of its own (Xvfb) against the reference service on the deployment's fixed
// port, driven with xdotool and looked at through the screen's pixels. The
// desktop's opener (xdg-open) is a recorder on the launcher's PATH.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/control_places.h"
#include "tests/server/background_process.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "window/panel_home.h"

namespace brv::test {

inline constexpr int kServicePort = 47801;  // where the launcher's built-in deployment looks
inline constexpr const char* kPlayer = "player";
inline constexpr const char* kPassword = "demo-password";  // the demo data's too
inline constexpr const char* kBanned = "cheater";

// A place in a panel, in the window.
constexpr QRect InPanel(QPoint panel, QRect control) {
  return {panel.x() + control.x(), panel.y() + control.y(), control.width(), control.height()};
}
inline constexpr QPoint kPanelAt{window::kPanelHome.x, window::kPanelHome.y};  // the login panel, the menu and the options panel
// The controls the cases click and look at, where the window's control table
// puts them.
inline const QPoint kInfoAt = ControlPlace("jpInfo").topLeft();
inline const QRect kJiCloseTop = ControlPlace("jiCloseTop");
inline const QRect kJiOptionsIcon = ControlPlace("jiOptionsIcon");
inline const QRect kJiScreenshotsIcon = ControlPlace("jiScreenshotsIcon");
inline constexpr QRect kLoginPersonSymbol = InPanel(kPanelAt, {55, 48, 40, 29});  // left of jeUser, on iLogin only
inline const QRect kJeUser = ControlPlace("jeUser");
inline const QRect kJePassword = ControlPlace("jePassword");
inline const QRect kJiConnect = ControlPlace("jiConnect");
inline const QRect kLSavePasswordPlaceHolder = ControlPlace("lSavePasswordPlaceHolder");
inline const QRect kJiSkinUpload = ControlPlace("jiSkinUpload");
inline const QRect kJiUploadCloak = ControlPlace("jiUploadCloak");
// The balance label and room for its text to grow to the right.
inline const QRect kRlBalanceLine(ControlPlace("rlBalance").topLeft(), QSize(270, ControlPlace("rlBalance").height()));
inline const QRect kJiStartJVM = ControlPlace("jiStartJVM");
inline const QRect kPServerGroupPlaceHolder = ControlPlace("pServerGroupPlaceHolder");
inline const QRect kPMemoryPlaceHolder = ControlPlace("pMemoryPlaceHolder");
inline const QRect kJiApply = ControlPlace("jiApply");
inline const QRect kIInfoHeader = ControlPlace("iInfoHeader");
inline const QRect kJiInfoClose = ControlPlace("jiInfoClose");
inline const QRect kJiYes = ControlPlace("jiBadLoginYes");  // where jiDownloadYes lies too
inline const QRect kJiNo = ControlPlace("jiBadLoginNo");    // where jiDownloadNo lies too

// The lines of a text file, line breaks (LF or CR LF) dropped.
std::vector<std::string> Lines(const std::string& text);
// The children of the root window, top first, from `xwininfo -root -children`.
std::vector<unsigned long> StackTopFirst(const std::string& xwininfo);
// Whether upper and lower are both in the stack, upper above lower.
bool Above(const std::vector<unsigned long>& topFirst, unsigned long upper, unsigned long lower);
// Every published file lies in the player's folder with the same bytes.
void ExpectSameFiles(const std::filesystem::path& published, const std::filesystem::path& local);

// The mean over the pixels of the largest difference of a colour channel.
double MeanDifference(const QImage& a, const QImage& b);
// A picture of the skin (assets/skin/NAME.jpg).
QImage SkinPicture(const std::string& name);
// Polls done every 100 ms until it gives true, for at most timeout.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
// The width of text in the font of the window's captions and labels.
int CaptionTextWidth(const QString& text);

// Keeps the cases that need the service's fixed port apart when they run as
// parallel processes (ctest -j, or several builds at once): an exclusive lock
// on a file named after the port, held until the object goes.
class PortLock {
 public:
  ~PortLock();
  bool Acquire(std::chrono::milliseconds timeout);

 private:
  int fd_ = -1;
};

class LauncherOnXvfb : public ::testing::Test {
 protected:
  void SetUp() override;

  // The peer the launcher talks to; the default is the service with the
  // accounts player (balance 150) and the banned cheater, publishing the
  // launcher under test. A case that needs none overrides it with nothing.
  virtual void StartPeer();
  // The service over the data folder data, publishing publishedLauncher, on
  // listen (HOST:PORT; port 0: any free one) with extra options; gives its port.
  int Serve(const std::filesystem::path& data, const std::string& listen = "127.0.0.1:47801",
            const std::vector<std::string>& extra = {});
  // A copy of the demo data (runtime, clients with the tiny game, published
  // manifests, the accounts player, Гость and cheater); false without it.
  bool CopyDemoData(const std::filesystem::path& data);

  // Starts the launcher program and waits for its window (sets windowAt).
  virtual void StartLauncher();
  virtual std::map<std::string, std::string> LauncherEnvironment() const;
  // Starts the launcher a second time, as a player would, and expects it to
  // end with code 0 within a second.
  virtual void ExpectASecondStartToEndAtOnce() const;
  // The launcher's visible windows, by window class.
  virtual std::vector<std::string> LauncherWindows() const;
  // Left, top, width and height of a window on the screen.
  QRect Geometry(const std::string& id) const;

  ProcessResult X(const std::vector<std::string>& argv) const;
  // Starts a window manager (openbox) on the display into windowManager and
  // waits until it manages; it ends when windowManager goes.
  void StartWindowManager(std::unique_ptr<BackgroundProcess>& windowManager) const;
  void ClickAt(QPoint inWindow) const;
  void ClickOnScreen(QPoint at) const;
  // Clicks into the edit, selects all and types text over it.
  virtual void FillEdit(const QRect& edit, const std::string& text) const;
  // Waits for the login panel (its picture), or for the game menu (its skin
  // upload button, which no other panel has).
  bool WaitForLoginPanel(std::chrono::milliseconds timeout = std::chrono::seconds(15)) const;
  bool WaitForMenu() const;
  // Waits for the options panel (the top of its picture).
  bool WaitForOptionsPanel() const;
  // Types the name and password into the login panel and presses connect.
  void LogIn(const std::string& user, const std::string& password) const;
  // Picks entry (0 the first) of the list dropped down at this moment;
  // gives where the list lay on the screen, or nothing when none dropped down.
  std::optional<QRect> ChooseInDroppedList(int entry) const;
  // Drops the list down by a click on its face (its closed part) and picks
  // entry (0 the first) with the mouse; false when no list dropped down.
  virtual bool ChooseInList(const QRect& face, int entry) const;

  std::optional<QImage> WindowImage(const QRect& inWindow) const;
  // What the window's area inWindow shows once it has stayed the same for
  // still: the window draws typed text some time after it took the keys (a
  // busy machine delays the drawing, not the keys); nothing when the area
  // did not settle within timeout.
  std::optional<QImage> SettledWindowImage(const QRect& inWindow, std::chrono::milliseconds still,
                                           std::chrono::milliseconds timeout) const;
  // Waits until the window's area inWindow shows the picture's part of the
  // same size at inPicture (the whole picture when the sizes agree).
  bool WaitForPicture(const QRect& inWindow, const QImage& picture, QPoint inPicture = {},
                      std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  // The right-most column of the window's area that differs clearly from the
  // picture's part below it (text drawn over a panel), or nothing.
  std::optional<int> InkRightEdge(const QRect& inWindow, const QImage& picture, QPoint inPicture) const;

  // The links the launcher handed to xdg-open: one list of arguments a call.
  std::vector<std::vector<std::string>> OpenedLinks() const;
  bool WaitForOpenedLinks(std::size_t count, std::chrono::milliseconds timeout) const;

  // The round both launchers play from the login panel: another window
  // (coverId, ended by endCover) lies above the launcher's; a second start
  // brings the launcher forward; a wrong password and both answers to the
  // question; the right password to the menu with the balance; the launcher
  // still runs 3.5 s after startedAt, and its close button ends it. slowWait
  // bounds the waits on the launcher's links and end.
  void PlayTheLoginRound(const std::string& coverId, const std::function<void()>& endCover,
                         std::chrono::steady_clock::time_point startedAt, std::chrono::milliseconds slowWait);

  // After the start button: the window goes (within hideTimeout); a second
  // start then ends and leaves it hidden; the launcher hands the session over
  // and ends with code 0 (within endTimeout). When the window was first seen
  // hidden and when the launcher was seen ended (polled every 0.1 s); the
  // hand-off's five seconds count from the game's start, which each case
  // reads from the game. Nothing when the window stayed or the launcher
  // ended before the second start (a failure is recorded).
  struct GameStartTimes {
    std::chrono::steady_clock::time_point hiddenAt, endedAt;
  };
  std::optional<GameStartTimes> ExpectTheGameStartToHideAndHandOver(std::chrono::milliseconds hideTimeout,
                                                     std::chrono::milliseconds endTimeout);

  virtual std::filesystem::path ClientRoot() const { return home.path() / ".brindlevale"; }
  std::string Settings() const;  // the settings file's text, empty when missing
  // Waits until the settings file holds line (a "key=value").
  bool WaitForSetting(const std::string& line, std::chrono::milliseconds timeout) const;

  PortLock portLock;  // first: let go of last
  TempDir logs, home, serviceData, opener;
  std::string publishedLauncher = BRV_LAUNCHER;  // the current launcher as the service says
  std::unique_ptr<BackgroundProcess> xvfb, service, launcher;
  std::string display, windowId;
  QPoint windowAt;

 protected:
  // A recorder in place of the desktop's opener (xdg-open) in opener/bin.
  void MakeOpener() const;

 private:
  void StartDisplay();
};

}  // namespace brv::test
