// One running copy per user. The first copy holds a lock file (the named mutex) and, once its
// main window exists, answers on a local socket named after the window class. A second copy
// finds the lock taken, asks the first to bring its window to the front, waits until that is
// done and ends. The socket passes one request and one reply and nothing else.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;
class QLocalSocket;

namespace nb {

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  enum class MutexResult {
    Created,        // this is the first copy
    AlreadyExists,  // another copy holds the lock
    Failed,         // no lock could be made; the copy goes on as the first
  };

  // Folder: where the lock and the socket live; empty is DefaultFolder(). Scope, when given,
  // is added to both names, so that copies on other settings stores do not meet.
  SingleInstance(QString mutexName, QString windowClass, QString folder = {}, QString scope = {},
                 QObject* parent = nullptr);
  ~SingleInstance() override;

  // $XDG_RUNTIME_DIR, or the settings folder when there is none.
  static QString DefaultFolder();
  // A short name of the settings store in use: one running copy per store.
  static QString DefaultScope();
  QString LockPath() const;
  QString SocketPath() const;

  MutexResult CreateMutex();
  // The second copy's hand-over: True once the running copy answered that its window was
  // brought to the front; False when no copy answered within TimeoutMs.
  bool SendActivate(int timeoutMs);
  // The first copy, once its window exists: OnActivate runs (on this thread, from the event
  // loop) for every second copy, which gets its answer after it has returned.
  bool Listen(std::function<void()> onActivate);
  // Gives the lock up and stops answering.
  void CloseHandle();
  bool HoldsMutex() const { return lockFd_ >= 0; }

 private:
  void Serve(QLocalSocket* socket);

  QString mutexName_;
  QString windowClass_;
  QString folder_;
  QString suffix_;
  int lockFd_ = -1;
  QLocalServer* server_ = nullptr;
  std::function<void()> onActivate_;
};

// The request a second copy sends: the message number and its two parameters, as text.
inline constexpr char kActivateRequest[] = "WM_USER 1024 0 0\n";
inline constexpr char kActivateReply[] = "OK\n";

}  // namespace nb
