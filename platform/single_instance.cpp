#include "platform/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/settings_store.h"

namespace nb {

namespace {

constexpr qsizetype kMaxRequest = 64;

}  // namespace

SingleInstance::SingleInstance(QString mutexName, QString windowClass, QString folder,
                               QString scope, QObject* parent)
    : QObject(parent),
      mutexName_(std::move(mutexName)),
      windowClass_(std::move(windowClass)),
      folder_(folder.isEmpty() ? DefaultFolder() : std::move(folder)),
      fallback_(FallbackFolder()),
      suffix_(scope.isEmpty() ? QString() : QStringLiteral("-") + scope) {}

SingleInstance::~SingleInstance() {
  CloseHandle();
}

QString SingleInstance::DefaultFolder() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
    return runtime;
  return FallbackFolder();
}

QString SingleInstance::FallbackFolder() {
  return QFileInfo(QString::fromStdString(SettingsStore::DefaultFilePath())).absolutePath();
}

QString SingleInstance::DefaultScope() {
  const QString store =
      QFileInfo(QString::fromStdString(SettingsStore::DefaultFilePath())).absoluteFilePath();
  return QString::fromLatin1(
      QCryptographicHash::hash(QFile::encodeName(store), QCryptographicHash::Sha1)
          .toHex()
          .left(12));
}

QString SingleInstance::LockPath() const {
  return folder_ + QStringLiteral("/Kelvora.") + mutexName_ + suffix_ + QStringLiteral(".lock");
}

QString SingleInstance::SocketPath() const {
  return folder_ + QStringLiteral("/Kelvora.") + windowClass_ + suffix_;
}

SingleInstance::MutexResult SingleInstance::CreateMutex() {
  if (lockFd_ >= 0) return MutexResult::Created;
  const MutexResult result = LockIn(folder_);
  if (result != MutexResult::Failed || fallback_.isEmpty() ||
      QFileInfo(fallback_).absoluteFilePath() == QFileInfo(folder_).absoluteFilePath())
    return result;
  // Every copy fails alike in the first folder, so all of them meet in the second.
  folder_ = fallback_;
  return LockIn(folder_);
}

SingleInstance::MutexResult SingleInstance::LockIn(const QString& folder) {
  const QByteArray path = QFile::encodeName(folder + QStringLiteral("/Kelvora.") + mutexName_ +
                                            suffix_ + QStringLiteral(".lock"));
  // An existing lock file is only opened, so a second copy changes nothing on disk.
  int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    if (!QDir().mkpath(folder)) return MutexResult::Failed;
    fd = ::open(path.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
  }
  if (fd < 0) return MutexResult::Failed;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    return err == EWOULDBLOCK ? MutexResult::AlreadyExists : MutexResult::Failed;
  }
  lockFd_ = fd;
  return MutexResult::Created;
}

SingleInstance::HandOverResult SingleInstance::SendActivate(int timeoutMs) {
  QLocalSocket socket;
  QElapsedTimer timer;
  timer.start();
  auto left = [&] { return static_cast<int>(std::max<qint64>(0, timeoutMs - timer.elapsed())); };
  socket.connectToServer(SocketPath());
  if (!socket.waitForConnected(left())) return HandOverResult::NoWindow;
  // From here on a copy listens: whatever goes wrong now, it did not answer.
  socket.write(kActivateRequest);
  if (!socket.waitForBytesWritten(left())) return HandOverResult::NoAnswer;
  // Synchronous like a sent message: wait until the running copy has handled it.
  QByteArray reply;
  while (!reply.contains('\n')) {
    if (!socket.waitForReadyRead(left())) return HandOverResult::NoAnswer;
    reply += socket.readAll();
    if (reply.size() > kMaxRequest) return HandOverResult::NoAnswer;
  }
  return reply == kActivateReply ? HandOverResult::Answered : HandOverResult::NoAnswer;
}

bool SingleInstance::Listen(std::function<void()> onActivate) {
  onActivate_ = std::move(onActivate);
  if (server_) return true;
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (server_ && server_->hasPendingConnections()) Serve(server_->nextPendingConnection());
  });
  if (server_->listen(SocketPath())) return true;
  // A socket left behind by a copy that did not end cleanly; the lock says none runs now.
  if (server_->serverError() == QAbstractSocket::AddressInUseError && HoldsMutex()) {
    QLocalServer::removeServer(SocketPath());
    if (server_->listen(SocketPath())) return true;
  }
  delete server_;
  server_ = nullptr;
  return false;
}

void SingleInstance::Serve(QLocalSocket* socket) {
  if (!socket) return;
  socket->setParent(this);
  connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
  auto buffer = std::make_shared<QByteArray>();
  connect(socket, &QLocalSocket::readyRead, socket, [this, socket, buffer] {
    *buffer += socket->readAll();
    if (buffer->size() > kMaxRequest) {
      socket->abort();
      return;
    }
    if (!buffer->contains('\n')) return;
    // Anything but the one request is not answered.
    if (*buffer == kActivateRequest) {
      if (onActivate_) onActivate_();
      socket->write(kActivateReply);
      socket->flush();
    }
    socket->disconnectFromServer();
  });
}

void SingleInstance::CloseHandle() {
  if (server_) {
    server_->close();
    delete server_;
    server_ = nullptr;
  }
  if (lockFd_ >= 0) {
    ::close(lockFd_);
    lockFd_ = -1;
  }
}

}  // namespace nb
