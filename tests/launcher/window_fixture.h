#pragma once
// The real window under Qt's offscreen platform, in the environment of every
// window test (window_environment.h).
#include <QString>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "deployment/deployment.h"
#include "launcher/qt_window.h"
#include "window/window.h"
#include "tests/window/window_environment.h"

namespace brv::test {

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

class WindowTest : public WindowEnvironment {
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

 private:
  std::unique_ptr<launcher::QtWindow> widget_;
  std::unique_ptr<window::TfrmBrindlevaleLauncher> window_;
};

}  // namespace brv::test
