#pragma once
// The real window under Qt's offscreen platform, with a home folder of its
// own, a fake machine to read the identity from, a scriptable web service on
// loopback, and recorders for the program's end, the links and the sounds.
#include <QString>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "codec/deployment.h"
#include "launcher/qt_window.h"
#include "window/window.h"
#include "tests/support/fault_server.h"
#include "tests/support/temp_dir.h"

namespace brv::test {

// A machine made of files: one disk, one network interface.
class FakeMachine {
 public:
  // primarySerial "": the disk has no serial at all.
  explicit FakeMachine(const std::string& primarySerial = "WD-WCC4E123456", const std::string& model = "WDC WD10EZEX");
  platform::MachineRoots roots() const;
  // Another disk serial from now on, as if the disk had been swapped.
  void ReplaceDiskSerial(const std::string& serial);

 private:
  TempDir dir_;
};

// Answers modal message boxes with OK and records their title and text.
class MessageAnswerer {
 public:
  MessageAnswerer();
  ~MessageAnswerer();
  struct Seen {
    QString title;
    QString text;
    bool information = false;
  };
  std::vector<Seen> seen;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // The window over deployment, drawn by Qt; the start-up does not run until
  // Show().
  window::TfrmBrindlevaleLauncher& MakeWindow();
  // Shows the window (its first showing reads the settings) and lets the
  // start-up sequence run when startUp is true.
  void Show(bool startUp);
  // The window's logic, and the Qt widget that draws it.
  window::TfrmBrindlevaleLauncher& window() { return *window_; }
  launcher::QtWindow& widget() { return *widget_; }

  template <typename T>
  T* Find(const char* name) {
    T* found = widget_->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  QWidget* Widget(const char* name) { return Find<QWidget>(name); }
  // Shown as far as its own flag and its parents' flags up to the window go.
  bool Shown(const char* name) { return Widget(name)->isVisibleTo(widget_.get()); }

  // Runs the event loop until condition holds; false after timeout.
  static bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);
  // Types text into control key by key, as a keyboard with any layout would.
  static void TypeText(QWidget* control, const QString& text);
  // Runs the event loop for duration.
  static void RunFor(std::chrono::milliseconds duration);

  // The web service: the version script answers the digest of `versionDigest`
  // (default: this test program, so the launcher is current); login and
  // balance answer from loginReply and balanceReply.
  void ServeScripts();
  std::string PackReply(const std::string& plain, const std::string& key) const;
  // The settings file's bytes, and the value of key in it ("" when absent).
  std::string Settings() const;
  std::string SettingValue(const std::string& key) const;

  TempDir home;
  std::unique_ptr<FakeMachine> machine = std::make_unique<FakeMachine>();
  std::string programPath = "/proc/self/exe";  // the program whose digest is compared
  FaultServer server;
  Deployment deployment;
  std::string versionDigest;                            // empty: this program's digest
  std::function<FaultReply()> loginReply;               // default: 404
  std::function<FaultReply()> balanceReply = [] { return FaultReply::Body("150"); };

  int ends = 0;
  std::vector<std::string> links;
  std::vector<std::string> sounds;
  std::string hostsFile;
  // The variables the network check sees instead of the process's own; read
  // at each check.
  std::map<std::string, std::string> environment;

 private:
  std::unique_ptr<launcher::QtWindow> widget_;
  std::unique_ptr<window::TfrmBrindlevaleLauncher> window_;
};

}  // namespace brv::test
