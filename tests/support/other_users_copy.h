// Another user's copy of the game, as a process of that user leaves it in a folder both may
// write: the lock held and a socket that answers every request as a running copy would. The
// tests that use it need root's rights, to be another user.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QString>

#include <cstring>
#include <vector>

#include "platform/single_instance.h"

namespace nb::test {

inline constexpr uid_t kOtherUser = 65534;

class AnotherUsersCopy {
 public:
  // At the lock's and the socket's paths a copy uses; ChownSocket, when set, hands the socket
  // file to the test's user afterwards, as if it were the user's own.
  AnotherUsersCopy(const QString& lockPath, const QString& socketPath, bool chownSocket)
      : socketPath_(socketPath) {
    int ready[2];
    if (::pipe(ready) != 0 || ::pipe(report_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0)
        ::_exit(2);
      const int lock =
          ::open(QFile::encodeName(lockPath).constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
      if (lock < 0 || ::flock(lock, LOCK_EX) != 0) ::_exit(3);
      const QByteArray name = QFile::encodeName(socketPath);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
      const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      ::umask(0);
      if (::bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
          ::listen(server, 16) != 0)
        ::_exit(4);
      (void)!::write(ready[1], "r", 1);
      // Every connection is answered "OK" and its bytes reported.
      for (;;) {
        const int fd = ::accept(server, nullptr, nullptr);
        if (fd < 0) continue;
        char buffer[256];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        (void)!::send(fd, kActivateReply, sizeof kActivateReply - 1, MSG_NOSIGNAL);
        const int got = n == 1 && buffer[0] == kProbe ? -1 : n > 0 ? static_cast<int>(n) : 0;
        (void)!::write(report_[1], &got, sizeof got);
        ::close(fd);
      }
    }
    ::close(ready[1]);
    char c;
    started_ = ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    if (started_ && chownSocket)
      started_ = ::chown(QFile::encodeName(socketPath).constData(), ::geteuid(), ::getegid()) == 0;
  }
  ~AnotherUsersCopy() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool Started() const { return started_; }
  // The bytes of each connection made to it so far. A connection of its own comes last, one
  // byte it knows, and it takes connections one by one: when that one is reported, every
  // earlier one is.
  std::vector<int> Connections() {
    std::vector<int> got;
    const QByteArray name = QFile::encodeName(socketPath_);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0 ||
        ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::send(probe, &kProbe, 1, MSG_NOSIGNAL) != 1) {
      if (probe >= 0) ::close(probe);
      got.push_back(-2);  // it cannot be asked: nothing can be said of what it took
      return got;
    }
    pollfd p{report_[0], POLLIN, 0};
    int n = 0;
    while (::poll(&p, 1, 10000) > 0 && ::read(report_[0], &n, sizeof n) == sizeof n && n != -1)
      got.push_back(n);
    ::close(probe);
    return got;
  }

 private:
  static constexpr char kProbe = '\x01';
  QString socketPath_;
  pid_t pid_ = -1;
  int report_[2] = {-1, -1};
  bool started_ = false;
};

}  // namespace nb::test
