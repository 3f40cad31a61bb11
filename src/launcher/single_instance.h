#pragma once
// One launcher per user session. The first launcher takes a lock on a file
// and listens on a local socket, both named after the window class
// TfrmBrindlevaleLauncher, in the user's runtime folder ($XDG_RUNTIME_DIR, or
// a private folder /tmp/<uid>-TfrmBrindlevaleLauncher made for the purpose). A
// later start finds the lock taken, asks the running launcher through the
// socket to come forward, and ends. The kernel drops the lock when a launcher
// dies, so no stale lock ever blocks a start; the lock's descriptor is
// close-on-exec, so a started game never holds it.
#include <QLocalServer>
#include <QObject>
#include <memory>
#include <string>

namespace brv::launcher {

inline constexpr const char* kWindowClass = "TfrmBrindlevaleLauncher";

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  // The folder that holds the lock and the socket: runtimeDir when it is an
  // absolute path to a folder, else <temporary>/<uid>-TfrmBrindlevaleLauncher,
  // made with mode 0700 when missing and used only when it is a real folder
  // of this user that nobody else may enter. Empty when there is none.
  static std::string LockFolder(const char* runtimeDir, const std::string& temporary = "/tmp");

  // Takes the lock in folder. When another launcher holds it, asks that one
  // to come forward (waiting at most about half a second for it to take the
  // request) and gives nullptr. When the folder is empty or the lock cannot be
  // made, the launcher runs unguarded (a launcher that cannot start is worse).
  static std::unique_ptr<SingleInstance> Acquire(const std::string& folder);

  ~SingleInstance() override;

 signals:
  // A later start asked this launcher to come forward.
  void comeForwardRequested();

 private:
  SingleInstance(int lockFd, const QString& socketPath);
  void TakeRequests();

  int lockFd_;
  QLocalServer server_;
};

}  // namespace brv::launcher
