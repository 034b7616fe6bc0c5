#include "platform/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/settings_store.h"

namespace nb {

namespace {

constexpr qsizetype kMaxRequest = 64;
constexpr int kBacklog = 16;
// Second copies served at once; one more pushes out the one that has waited longest, so that
// silent connections cannot keep a real second copy out or use up the descriptors.
constexpr size_t kMaxClients = 8;
// A second copy sends its request right after it has connected.
constexpr int kRequestTimeoutMs = 3000;
// After accept has failed for want of descriptors or memory, the waiting connection is tried
// again this much later instead of at once and for ever.
constexpr int kAcceptRetryMs = 500;
constexpr int kLockFlags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;

// A folder of this user that nobody else may write into; with PrivateToUser, that nobody else
// may enter at all (the base directory rules' 0700 for the runtime folder).
bool OwnFolder(const QString& folder, bool privateToUser) {
  struct stat st {};
  if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
      st.st_uid != ::geteuid())
    return false;
  return privateToUser ? (st.st_mode & 0777) == S_IRWXU : (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The process at the other end of a local socket runs as this user.
bool PeerIsThisUser(int fd) {
  ucred cred{};
  socklen_t size = sizeof cred;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && size == sizeof cred &&
         cred.uid == ::geteuid();
}

// A socket file of this user's at Path.
bool OwnSocket(const QByteArray& path) {
  struct stat st {};
  return ::lstat(path.constData(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid();
}

// The socket address of Path; false when the path does not fit.
bool SocketAddress(const QString& path, sockaddr_un& address) {
  const QByteArray name = QFile::encodeName(path);
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (name.isEmpty() || static_cast<size_t>(name.size()) >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
  return true;
}

// Waits until Fd is ready for Events or the time is up; false when it is not ready then.
bool WaitFor(int fd, short events, const std::function<int()>& left) {
  for (;;) {
    pollfd p{fd, events, 0};
    const int n = ::poll(&p, 1, left());
    if (n > 0) return true;
    if (n == 0 || errno != EINTR) return false;
  }
}

// Closes Fd when it goes out of scope.
struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

// A second copy's connection: what it has sent so far, the event loop's watch on it, and the
// time it is given to send its request.
struct SingleInstance::Client {
  int Fd = -1;
  unsigned long long Serial = 0;
  QSocketNotifier* Notifier = nullptr;
  QTimer* Timeout = nullptr;
  QByteArray Buffer;
};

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
  // In a runtime folder that others may enter, another user could take the lock or answer on
  // the socket first, and so stop or steer this copy.
  if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && OwnFolder(runtime, true))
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
  int fd = ::open(path.constData(), kLockFlags);
  if (fd < 0 && errno == ENOENT) {
    // The user's alone whatever the umask: a group-writable folder would count for nothing.
    std::string error;
    if (!MakeDirs(folder.toStdString(), error)) return MutexResult::Failed;
    fd = ::open(path.constData(), kLockFlags | O_CREAT, 0600);
  }
  if (fd < 0) return MutexResult::Failed;
  // Only a lock of this user's counts: another user's, or one in a folder others may write,
  // stops nothing.
  struct stat st {};
  if (!OwnFolder(folder, false) || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      st.st_uid != ::geteuid()) {
    ::close(fd);
    return MutexResult::Failed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    return err == EWOULDBLOCK ? MutexResult::AlreadyExists : MutexResult::Failed;
  }
  lockFd_ = fd;
  return MutexResult::Created;
}

SingleInstance::HandOverResult SingleInstance::SendActivate(int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  const std::function<int()> left = [&] {
    return static_cast<int>(std::max<qint64>(0, timeoutMs - timer.elapsed()));
  };
  sockaddr_un address;
  if (!SocketAddress(SocketPath(), address)) return HandOverResult::NoWindow;
  // Only this user's copy is spoken to: a socket of another user's is no window of ours.
  if (!OwnSocket(QFile::encodeName(SocketPath()))) return HandOverResult::NoWindow;
  const FdCloser socket{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
  if (socket.fd < 0) return HandOverResult::NoWindow;
  if (::connect(socket.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // A full queue of a copy that listens: wait for room as long as the time allows.
    if (errno != EAGAIN && errno != EINPROGRESS) return HandOverResult::NoWindow;
    if (!WaitFor(socket.fd, POLLOUT, left)) return HandOverResult::NoWindow;
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(socket.fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
      return HandOverResult::NoWindow;
  }
  // The file may have changed hands since it was looked at; the listener's own credentials
  // cannot.
  if (!PeerIsThisUser(socket.fd)) return HandOverResult::NoWindow;
  // From here on a copy listens: whatever goes wrong now, it did not answer.
  const std::string_view request = kActivateRequest;
  for (size_t sent = 0; sent < request.size();) {
    const ssize_t n = ::send(socket.fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      if (!WaitFor(socket.fd, POLLOUT, left)) return HandOverResult::NoAnswer;
    } else {
      return HandOverResult::NoAnswer;
    }
  }
  // Synchronous like a sent message: wait until the running copy has handled it.
  QByteArray reply;
  while (!reply.contains('\n')) {
    if (!WaitFor(socket.fd, POLLIN, left)) return HandOverResult::NoAnswer;
    char chunk[kMaxRequest];
    const ssize_t n = ::recv(socket.fd, chunk, sizeof chunk, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return HandOverResult::NoAnswer;  // gone before it answered
    reply.append(chunk, n);
    if (reply.size() > kMaxRequest) return HandOverResult::NoAnswer;
  }
  return reply == kActivateReply ? HandOverResult::Answered : HandOverResult::NoAnswer;
}

bool SingleInstance::Listen(std::function<void()> onActivate) {
  onActivate_ = std::move(onActivate);
  if (server_) return true;
  if (!Bind()) {
    // A socket left behind by a copy that did not end cleanly; the lock says none runs now.
    // Another user's file is not removed.
    if (errno != EADDRINUSE || !HoldsMutex()) return false;
    const QByteArray path = QFile::encodeName(SocketPath());
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || st.st_uid != ::geteuid()) return false;
    ::unlink(path.constData());
    if (!Bind()) return false;
  }
  server_ = new QSocketNotifier(static_cast<qintptr>(serverFd_), QSocketNotifier::Read, this);
  connect(server_, &QSocketNotifier::activated, this, [this] { Accept(); });
  return true;
}

bool SingleInstance::Bind() {
  sockaddr_un address;
  if (!SocketAddress(SocketPath(), address)) {
    errno = ENAMETOOLONG;
    return false;
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  // Only this user may ask for the window, from the socket's first moment: bound under a
  // private umask, it is never open to another user's connect.
  const mode_t umaskBefore = ::umask(S_IXUSR | S_IRWXG | S_IRWXO);
  const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  ::umask(umaskBefore);
  if (bound != 0 || ::listen(fd, kBacklog) != 0) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return false;
  }
  serverFd_ = fd;
  return true;
}

void SingleInstance::Accept() {
  for (;;) {
    const int fd = ::accept4(serverFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;  // none left waiting
      // Out of descriptors or memory: the connection stays queued and the notifier would fire
      // again at once, without end. It is looked at again a little later.
      server_->setEnabled(false);
      QTimer::singleShot(kAcceptRetryMs, this, [this] {
        if (server_) server_->setEnabled(true);
      });
      return;
    }
    // Another user's process gets no answer (the socket's mode keeps it out already).
    if (!PeerIsThisUser(fd)) {
      ::close(fd);
      continue;
    }
    if (clients_.size() >= kMaxClients) DropOldest();
    auto client = std::make_unique<Client>();
    client->Fd = fd;
    client->Serial = ++serial_;
    client->Notifier = new QSocketNotifier(static_cast<qintptr>(fd), QSocketNotifier::Read, this);
    connect(client->Notifier, &QSocketNotifier::activated, this, [this, fd] { Serve(fd); });
    client->Timeout = new QTimer(this);
    client->Timeout->setSingleShot(true);
    connect(client->Timeout, &QTimer::timeout, this, [this, fd] { Drop(fd); });
    client->Timeout->start(kRequestTimeoutMs);
    clients_[fd] = std::move(client);
  }
}

void SingleInstance::DropOldest() {
  const auto oldest = std::min_element(
      clients_.begin(), clients_.end(),
      [](const auto& a, const auto& b) { return a.second->Serial < b.second->Serial; });
  if (oldest != clients_.end()) Drop(oldest->first);
}

void SingleInstance::Serve(int fd) {
  const auto found = clients_.find(fd);
  if (found == clients_.end()) return;
  Client& client = *found->second;
  for (;;) {
    char chunk[kMaxRequest + 1];
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;  // the rest comes later
    if (n <= 0) {
      Drop(fd);  // gone, or broken
      return;
    }
    client.Buffer.append(chunk, n);
    if (client.Buffer.size() > kMaxRequest) {
      Drop(fd);
      return;
    }
    if (client.Buffer.contains('\n')) break;
  }
  // Anything but the one request is not answered.
  if (client.Buffer == kActivateRequest) {
    if (onActivate_) onActivate_();
    // A few bytes into a fresh socket's empty buffer: the send does not block.
    ::send(fd, kActivateReply, sizeof kActivateReply - 1, MSG_NOSIGNAL);
  }
  Drop(fd);
}

void SingleInstance::Drop(int fd) {
  const auto found = clients_.find(fd);
  if (found == clients_.end()) return;
  // The notifier or the timer may be the one whose signal runs now: they go once that has
  // returned.
  found->second->Notifier->setEnabled(false);
  found->second->Notifier->deleteLater();
  found->second->Timeout->stop();
  found->second->Timeout->deleteLater();
  ::close(fd);
  clients_.erase(found);
}

void SingleInstance::CloseHandle() {
  while (!clients_.empty()) Drop(clients_.begin()->first);
  if (server_) {
    server_->setEnabled(false);
    server_->deleteLater();
    server_ = nullptr;
  }
  if (serverFd_ >= 0) {
    ::close(serverFd_);
    serverFd_ = -1;
    // The socket file goes with the server that answered on it.
    ::unlink(QFile::encodeName(SocketPath()).constData());
  }
  if (lockFd_ >= 0) {
    ::close(lockFd_);
    lockFd_ = -1;
  }
}

}  // namespace nb
