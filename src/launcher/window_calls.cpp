// How the core reaches the window (message boxes, the login thread's calls),
// and what the window does with the launcher's ends and errors.
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <exception>
#include <thread>

#include "account/network_integrity.h"
#include "account/version_check.h"
#include "codec/crypt.h"
#include "launcher/shadow_label.h"
#include "launcher/window.h"

namespace brv::launcher {

void TfrmBrindlevaleLauncher::OnWindowThread(const std::function<void()>& action) {
  if (QThread::currentThread() == thread()) {
    action();
    return;
  }
  // The worker waits until the window's thread has run the action.
  QMetaObject::invokeMethod(this, [&action] { action(); }, Qt::BlockingQueuedConnection);
}

void TfrmBrindlevaleLauncher::ShowMessage(const std::string& utf8Text) {
  OnWindowThread([this, &utf8Text] {
    QString text = QString::fromStdString(utf8Text);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(QMessageBox::Information, caption_, text, QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("launcherMessage"));
    box.exec();
  });
}

void TfrmBrindlevaleLauncher::ShowBalanceAndMenu(const std::string& utf8Balance) {
  OnWindowThread([this, &utf8Balance] {
    rlBalance->SetText(QString::fromStdString(utf8Balance));
    jpMenu->move(247, 84);
    jpMenu->show();
  });
}

void TfrmBrindlevaleLauncher::StartIconsTimer() {
  OnWindowThread([this] { tIcons->start(); });
}

void TfrmBrindlevaleLauncher::EndProgram(bool withPacketErrorMessage) {
  OnWindowThread([this, withPacketErrorMessage] {
    if (withPacketErrorMessage) ShowMessage(codec::kPacketErrorMessage);
    EndNow();
  });
  if (QThread::currentThread() == thread()) return;
  // The program's end returned (a test records it): the worker stops here and
  // touches nothing more.
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

void TfrmBrindlevaleLauncher::ForWorker(const std::function<void()>& action) {
  std::exception_ptr error;
  OnWindowThread([&] {
    try {
      action();
    } catch (...) {
      error = std::current_exception();
    }
  });
  if (error) std::rethrow_exception(error);
}

void TfrmBrindlevaleLauncher::EndNow() { setup_.endProgram(); }

bool TfrmBrindlevaleLauncher::Guarded(const std::function<void()>& action) {
  try {
    action();
    return true;
  } catch (const ProgramEnd&) {
    EndNow();
  } catch (const codec::PacketError&) {
    ShowMessage(codec::kPacketErrorMessage);
    EndNow();
  } catch (const std::exception& error) {
    // Errors the launcher does not handle are reported and the step is
    // dropped, as a desktop framework's error report does. One report at a
    // time: a timer that keeps failing must not stack message boxes.
    if (!reportingError_) {
      reportingError_ = true;
      ShowMessage(error.what());
      reportingError_ = false;
    }
  }
  return false;
}

bool TfrmBrindlevaleLauncher::LauncherIsCurrent() {
  return account::LauncherIsCurrent(deployment_, publishedDigest_, setup_.programPath);
}

void TfrmBrindlevaleLauncher::NetworkIntegrityCheck() { account::NetworkIntegrityCheck(deployment_, setup_.network); }

}  // namespace brv::launcher
