// The single instance trusts only what is the user's own: the runtime folder, the lock file,
// the socket and the peer on it. Another user is simulated by a child process that drops
// root's rights; without them those tests skip. Silent or endless connections neither use up
// the program's descriptors nor keep a real second copy out, and a failing accept does not
// spin.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/single_instance.h"
#include "tests/support/other_users_copy.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/temp_dir.h"

// The mode each socket file has the moment bind() made it, before its maker can change it:
// this test program's bind() is the C library's, followed by a look at the file.
namespace {
std::atomic<bool> gWatchBinds{false};
std::atomic<int> gModeAtBind{-1};
}  // namespace

extern "C" int bind(int fd, const sockaddr* address, socklen_t size) {
  using Bind = int (*)(int, const sockaddr*, socklen_t);
  static const auto real = reinterpret_cast<Bind>(::dlsym(RTLD_NEXT, "bind"));
  const int result = real(fd, address, size);
  if (result == 0 && gWatchBinds && address->sa_family == AF_UNIX) {
    struct stat st {};
    const auto* unixAddress = reinterpret_cast<const sockaddr_un*>(address);
    if (::lstat(unixAddress->sun_path, &st) == 0) gModeAtBind = static_cast<int>(st.st_mode & 0777);
  }
  return result;
}

namespace nb {
namespace {

constexpr uid_t kNobody = 65534;
const QString kMutex = QStringLiteral("VADIRUDODED");
const QString kWindowClass = QStringLiteral("TSudokuMainForm");

// Sets an environment variable for the test's time.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const QByteArray& value)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
    qputenv(name, value);
  }
  ~ScopedEnv() {
    if (had_)
      qputenv(name_, old_);
    else
      qunsetenv(name_);
  }

 private:
  const char* name_;
  bool had_;
  QByteArray old_;
};

// Runs Events on this thread until Done or the bound, as the program's event loop would.
bool Pump(const std::function<bool()>& done, int boundMs = 20000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > boundMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// A connected stream socket to Path, or -1.
int ConnectTo(const QString& path, bool blocking) {
  const QByteArray name = QFile::encodeName(path);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | (blocking ? 0 : SOCK_NONBLOCK), 0);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// True once the other end has closed the connection.
bool ClosedByPeer(int fd) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, 0) <= 0) return false;
  char c;
  return ::recv(fd, &c, 1, MSG_DONTWAIT | MSG_PEEK) == 0;
}

class SingleInstanceTrustTest : public ::testing::Test {
 protected:
  SingleInstanceTrustTest() {
    test::QtApp();
    // Other users may pass through to the folders the tests make for them.
    ::chmod(dir.Path().c_str(), 0755);
  }
  QString Sub(const QString& name) const { return QString::fromStdString(dir.Path()) + "/" + name; }
  QString Make(const QString& name, mode_t mode) const {
    const QString path = Sub(name);
    QDir().mkpath(path);
    ::chmod(QFile::encodeName(path).constData(), mode);
    return path;
  }
  static bool CanBeAnotherUser() { return ::geteuid() == 0; }

  // A second copy in another thread, as a second process would be, while this one serves.
  bool HandOverFromAnotherCopy(const QString& folder) {
    std::atomic<int> result{-1};
    std::thread second([&] {
      SingleInstance copy(kMutex, kWindowClass, folder);
      result = copy.CreateMutex() == SingleInstance::MutexResult::AlreadyExists &&
               copy.SendActivate(10000) == SingleInstance::HandOverResult::Answered;
    });
    Pump([&] { return result >= 0; });
    second.join();
    return result == 1;
  }

  test::TempDir dir{"numbra-instance"};
};

TEST_F(SingleInstanceTrustTest, TheRuntimeFolderIsTakenOnlyWhenItIsTheUsersAlone) {
  const ScopedEnv config("XDG_CONFIG_HOME", QFile::encodeName(Sub("config")));
  const QString fallback = SingleInstance::FallbackFolder();
  ASSERT_EQ(fallback, Sub("config") + "/Kelvora");
  struct Case {
    const char* Name;
    QString Folder;
    bool Taken;
  };
  std::vector<Case> cases = {
      {"the user's alone", Make("own", 0700), true},
      {"others may enter", Make("open", 0755), false},
      {"everybody may write, as /tmp", Make("shared", 01777), false},
      {"missing", Sub("missing"), false},
      {"relative", QStringLiteral("own"), false},
  };
  if (CanBeAnotherUser()) {
    const QString foreign = Make("foreign", 0700);
    ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), kNobody, kNobody), 0);
    cases.push_back({"another user's", foreign, false});
  }
  for (const Case& c : cases) {
    const ScopedEnv runtime("XDG_RUNTIME_DIR", QFile::encodeName(c.Folder));
    EXPECT_EQ(SingleInstance::DefaultFolder(), c.Taken ? c.Folder : fallback) << c.Name;
  }
}

// Under a umask that lets the group write (as many desktops set it), the folder the lock makes
// is still the user's alone, so the lock in it counts.
TEST_F(SingleInstanceTrustTest, AFolderTheLockMakesIsTheUsersWhateverTheUmask) {
  const QString folder = Sub("made/by/the/lock");
  const mode_t old = ::umask(002);
  SingleInstance first(kMutex, kWindowClass, folder);
  const SingleInstance::MutexResult made = first.CreateMutex();
  ::umask(old);
  ASSERT_EQ(made, SingleInstance::MutexResult::Created);
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  SingleInstance second(kMutex, kWindowClass, folder);
  EXPECT_EQ(second.CreateMutex(), SingleInstance::MutexResult::AlreadyExists);
}

TEST_F(SingleInstanceTrustTest, AnotherUserCannotStopOrSteerTheCopyThroughASharedFolder) {
  if (!CanBeAnotherUser()) GTEST_SKIP() << "no other user without root's rights";
  const QString shared = Make("shared", 01777);
  const QString settings = Sub("settings");
  const ScopedEnv config("XDG_CONFIG_HOME", QFile::encodeName(Sub("config")));
  const ScopedEnv runtime("XDG_RUNTIME_DIR", QFile::encodeName(shared));
  SingleInstance names(kMutex, kWindowClass, shared);
  test::AnotherUsersCopy other(names.LockPath(), names.SocketPath(), false);
  ASSERT_TRUE(other.Started());

  // The folder others may write is not the runtime folder, and given all the same, another
  // user's lock in it stops nothing: the copy runs, its lock in the settings folder.
  for (const QString& folder : {SingleInstance::DefaultFolder(), shared}) {
    SingleInstance copy(kMutex, kWindowClass, folder);
    copy.SetFallbackFolder(settings);
    EXPECT_EQ(copy.CreateMutex(), SingleInstance::MutexResult::Created);
    EXPECT_TRUE(copy.LockPath().startsWith(settings + "/") ||
                copy.LockPath().startsWith(SingleInstance::FallbackFolder() + "/"))
        << copy.LockPath().toStdString();
  }
  // A copy that would hand over there speaks to nobody.
  SingleInstance second(kMutex, kWindowClass, shared);
  EXPECT_EQ(second.SendActivate(2000), SingleInstance::HandOverResult::NoWindow);
  EXPECT_TRUE(other.Connections().empty());
}

TEST_F(SingleInstanceTrustTest, AListenerOfAnotherUserIsNotSpokenToEvenThroughTheUsersFile) {
  if (!CanBeAnotherUser()) GTEST_SKIP() << "no other user without root's rights";
  const QString shared = Make("shared", 01777);
  SingleInstance names(kMutex, kWindowClass, shared);
  // The socket file is the user's now; the process behind it is still another user's.
  test::AnotherUsersCopy other(names.LockPath(), names.SocketPath(), true);
  ASSERT_TRUE(other.Started());
  SingleInstance second(kMutex, kWindowClass, shared);
  EXPECT_EQ(second.SendActivate(2000), SingleInstance::HandOverResult::NoWindow);
  // It may have taken the connection; it got no request.
  for (const int bytes : other.Connections()) EXPECT_EQ(bytes, 0);
}

// A socket another user can reach (its mode opened here on purpose): the peer's credentials
// keep that user from bringing the window up.
TEST_F(SingleInstanceTrustTest, ARequestFromAnotherUserIsNotAnswered) {
  if (!CanBeAnotherUser()) GTEST_SKIP() << "no other user without root's rights";
  const QString folder = Make("run", 0755);
  SingleInstance first(kMutex, kWindowClass, folder);
  ASSERT_EQ(first.CreateMutex(), SingleInstance::MutexResult::Created);
  int activations = 0;
  ASSERT_TRUE(first.Listen([&] { ++activations; }));
  ASSERT_EQ(::chmod(QFile::encodeName(first.SocketPath()).constData(), 0777), 0);
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
    const int fd = ConnectTo(first.SocketPath(), true);
    // The bytes of the answer; 0 when the connection is closed (or reset, the request
    // unread) without one, -1 when none could be made, -2 when nothing happens.
    int replied = -1;
    if (fd >= 0) {
      (void)!::send(fd, kActivateRequest, sizeof kActivateRequest - 1, MSG_NOSIGNAL);
      pollfd p{fd, POLLIN, 0};
      char buffer[16];
      replied = -2;
      if (::poll(&p, 1, 5000) > 0)
        replied = std::max(0, static_cast<int>(::recv(fd, buffer, sizeof buffer, 0)));
    }
    (void)!::write(out[1], &replied, sizeof replied);
    ::_exit(0);
  }
  ::close(out[1]);
  int replied = -3;
  Pump([&] {
    pollfd p{out[0], POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
  });
  ASSERT_EQ(::read(out[0], &replied, sizeof replied), static_cast<ssize_t>(sizeof replied));
  ::close(out[0]);
  ::waitpid(child, nullptr, 0);
  EXPECT_EQ(replied, 0) << "the connection is closed without an answer";
  EXPECT_EQ(activations, 0);
  EXPECT_TRUE(HandOverFromAnotherCopy(folder));  // the user's own copy still is
  EXPECT_EQ(activations, 1);
}

// Bound under a permissive umask, the socket is the user's alone, already at the moment the
// bind made it: a mode set afterwards leaves a moment in which another user may connect.
TEST_F(SingleInstanceTrustTest, TheSocketIsTheUsersAloneFromItsFirstMoment) {
  const QString folder = Make("run", 0755);
  const mode_t before = ::umask(0);
  SingleInstance first(kMutex, kWindowClass, folder);
  const bool locked = first.CreateMutex() == SingleInstance::MutexResult::Created;
  gModeAtBind = -1;
  gWatchBinds = true;
  const bool listening = first.Listen([] {});
  gWatchBinds = false;
  ::umask(before);
  ASSERT_TRUE(locked && listening);
  EXPECT_EQ(gModeAtBind, 0600) << std::oct << gModeAtBind << " when it was bound";
  struct stat st {};
  ASSERT_EQ(::lstat(QFile::encodeName(first.SocketPath()).constData(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u) << std::oct << (st.st_mode & 0777);
  ASSERT_EQ(::lstat(QFile::encodeName(first.LockPath()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << std::oct << (st.st_mode & 0777);
}

// 300 connections that never send a request, with descriptors for few more than those: the
// running copy holds only a few of them at a time and lets each go after a short while, so
// it keeps descriptors for a real second copy, which is answered.
TEST_F(SingleInstanceTrustTest, SilentConnectionsDoNotKeepASecondCopyOut) {
  const QString folder = Make("run", 0700);
  SingleInstance first(kMutex, kWindowClass, folder);
  ASSERT_EQ(first.CreateMutex(), SingleInstance::MutexResult::Created);
  int activations = 0;
  ASSERT_TRUE(first.Listen([&] { ++activations; }));
  // This process holds both ends: 300 for the silent ones, a few for the rest.
  const int lowest = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(lowest, 0);
  ::close(lowest);
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
  rlimit tight = old;
  tight.rlim_cur = static_cast<rlim_t>(lowest + 340);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
  std::vector<int> silent;
  std::atomic<bool> connected{false};
  std::thread opener([&] {
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 300 && t.elapsed() < 20000; ++i) {
      int fd = -1;
      // A full queue refuses the connection; it comes again until the copy takes it.
      while ((fd = ConnectTo(first.SocketPath(), false)) < 0 && t.elapsed() < 20000)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (fd >= 0) silent.push_back(fd);
    }
    connected = true;
  });
  Pump([&] { return connected.load(); }, 30000);
  opener.join();
  EXPECT_EQ(silent.size(), 300u);
  const bool handedOver = HandOverFromAnotherCopy(folder);
  // At most a handful still held; the rest were let go, and soon all of them are.
  int held = 0;
  for (const int fd : silent) held += !ClosedByPeer(fd);
  const bool allLetGo = Pump([&] {
    return std::all_of(silent.begin(), silent.end(), [](int fd) { return ClosedByPeer(fd); });
  });
  ::setrlimit(RLIMIT_NOFILE, &old);
  EXPECT_TRUE(handedOver);
  EXPECT_EQ(activations, 1);
  EXPECT_LE(held, 8);
  EXPECT_TRUE(allLetGo) << "silent connections are held for ever";
  for (const int fd : silent) ::close(fd);
}

double ThreadCpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// With no descriptor left for accept, a waiting connection does not make the event loop spin;
// once descriptors are free again it is served.
TEST_F(SingleInstanceTrustTest, AnAcceptWithoutDescriptorsDoesNotSpin) {
  const QString folder = Make("run", 0700);
  SingleInstance first(kMutex, kWindowClass, folder);
  ASSERT_EQ(first.CreateMutex(), SingleInstance::MutexResult::Created);
  int activations = 0;
  ASSERT_TRUE(first.Listen([&] { ++activations; }));
  // Once before: the sanitizers look up each type they check once, and that takes a
  // descriptor, which will be missing.
  ASSERT_TRUE(HandOverFromAnotherCopy(folder));
  const int waiting = ConnectTo(first.SocketPath(), false);
  ASSERT_GE(waiting, 0);
  // The lowest free descriptor becomes the limit: the next one anybody opens fails.
  const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(probe, 0);
  ::close(probe);
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
  rlimit tight = old;
  tight.rlim_cur = static_cast<rlim_t>(probe);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
  // The event loop as the program runs it, waiting for what comes, for a second; a timer
  // wakes it now and then.
  QTimer tick;
  tick.start(100);
  QElapsedTimer wall;
  wall.start();
  const double cpuBefore = ThreadCpuSeconds();
  while (wall.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  const double cpu = ThreadCpuSeconds() - cpuBefore;
  tick.stop();
  const double seconds = static_cast<double>(wall.elapsed()) / 1000.0;
  ::setrlimit(RLIMIT_NOFILE, &old);
  EXPECT_LT(cpu, 0.3 * seconds) << cpu << " s of CPU in " << seconds << " s";
  // The waiting connection is taken now and let go unanswered, as it sends nothing.
  EXPECT_TRUE(Pump([&] { return ClosedByPeer(waiting); }));
  ::close(waiting);
  EXPECT_TRUE(HandOverFromAnotherCopy(folder));
  EXPECT_EQ(activations, 2);
}

}  // namespace
}  // namespace nb
