/*
 * Decides whether this start may run as the launcher. LockFolder picks the folder, and Acquire
 * tries the lock there: null means another launcher holds it and has been asked to come forward,
 * while an object means go on. An object with descriptor -1 has no lock and does not listen; one
 * with a real descriptor owns the lock, serves the socket and turns requests into
 * comeForwardRequested.
 */
#include "launcher/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLocalSocket>
#include <cerrno>

namespace brv::launcher {
namespace {

constexpr int kRequestWaitMs = 500;
const QByteArray kComeForward = QByteArrayLiteral("come-forward\n");

std::string InFolder(const std::string& folder, const char* suffix) {
  return folder + "/" + kWindowClass + suffix;
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A folder under /tmp that another user could have made first is used only
// when it is ours alone.
bool IsPrivateFolder(const std::string& path) {
  // lstat does not follow a symbolic link, so a link planted under this name fails the folder
  // test. The mask 077 demands no rights for group and others: 0700 passes, 0750 does not.
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
         (info.st_mode & 077) == 0;
}

void AskRunningLauncher(const QString& socketPath) {
  QLocalSocket socket;
  socket.connectToServer(socketPath);
  if (!socket.waitForConnected(kRequestWaitMs)) return;
  socket.write(kComeForward);
  socket.waitForBytesWritten(kRequestWaitMs);
  socket.disconnectFromServer();
}

}  // namespace

std::string SingleInstance::LockFolder(const char* runtimeDir, const std::string& temporary) {
  if (runtimeDir && runtimeDir[0] == '/' && IsFolder(runtimeDir)) return runtimeDir;
  const std::string fallback = temporary + "/" + std::to_string(getuid()) + "-" + kWindowClass;
  // A folder that already exists is no failure here; the check below decides whether it may be
  // used.
  if (mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) return {};
  return IsPrivateFolder(fallback) ? fallback : std::string();
}

std::unique_ptr<SingleInstance> SingleInstance::Acquire(const std::string& folder) {
  if (folder.empty()) return std::unique_ptr<SingleInstance>(new SingleInstance(-1, QString()));
  const std::string lockPath = InFolder(folder, ".lock");
  const QString socketPath = QString::fromStdString(InFolder(folder, ".socket"));
  const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return std::unique_ptr<SingleInstance>(new SingleInstance(-1, QString()));
  // LOCK_NB makes a held lock fail at once instead of blocking the start.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Noted before close, which may change errno.
    const bool taken = errno == EWOULDBLOCK;
    close(fd);
    if (taken) {
      AskRunningLauncher(socketPath);
      return nullptr;
    }
    return std::unique_ptr<SingleInstance>(new SingleInstance(-1, QString()));
  }
  return std::unique_ptr<SingleInstance>(new SingleInstance(fd, socketPath));
}

SingleInstance::SingleInstance(int lockFd, const QString& socketPath) : lockFd_(lockFd) {
  if (lockFd_ < 0) return;
  // Whoever made the socket before us has died: we hold the lock.
  QLocalServer::removeServer(socketPath);
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::TakeRequests);
  server_.listen(socketPath);
}

SingleInstance::~SingleInstance() {
  if (lockFd_ >= 0) close(lockFd_);
}

void SingleInstance::TakeRequests() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      // Data may arrive in pieces, so a request counts only once its line end is there.
      while (socket->canReadLine()) {
        if (socket->readLine(64) == kComeForward) emit comeForwardRequested();
      }
      // A peer that sends anything else is not kept.
      if (socket->bytesAvailable() > 64) socket->abort();
    });
  }
}

}  // namespace brv::launcher
