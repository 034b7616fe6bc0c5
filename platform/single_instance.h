// One running copy per user. The first copy holds a lock file (the named mutex) and, once its
// main window exists, answers on a local socket named after the window class. A second copy
// finds the lock taken, asks the first to bring its window to the front, waits until that is
// done and ends. The socket passes one request and one reply and nothing else; it is a plain
// Unix stream socket that the event loop watches, so starting up loads no network library.
// Where the lock cannot be made in the folder asked for, the settings folder holds it, so that
// the rule holds also without a writable runtime folder.
//
// Only the user's own things are trusted: a runtime folder only the user may enter, a lock file
// and a socket of the user's in a folder nobody else may write, and a peer on the socket that
// runs as the user. The socket is the user's alone from the moment it is bound, and holds a few
// connections at a time, each for a short time.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>

class QSocketNotifier;

namespace nb {

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  enum class MutexResult {
    Created,        // this is the first copy
    AlreadyExists,  // another copy holds the lock
    Failed,         // no lock could be made; the copy goes on as the first
  };

  enum class HandOverResult {
    Answered,  // the running copy brought its window to the front
    NoWindow,  // no copy listens (its window does not exist yet, or it is gone)
    NoAnswer,  // the running copy took the request but did not answer in time: it is hung
  };

  // Folder: where the lock and the socket live; empty is DefaultFolder(). Scope, when given,
  // is added to both names, so that copies on other settings stores do not meet.
  SingleInstance(QString mutexName, QString windowClass, QString folder = {}, QString scope = {},
                 QObject* parent = nullptr);
  ~SingleInstance() override;

  // $XDG_RUNTIME_DIR when it is the user's and nobody else may enter it (0700), otherwise the
  // settings folder.
  static QString DefaultFolder();
  // The settings folder.
  static QString FallbackFolder();
  // Where the lock goes when it cannot be made in the folder; FallbackFolder() unless set.
  void SetFallbackFolder(QString folder) { fallback_ = std::move(folder); }
  // A short name of the settings store in use: one running copy per store.
  static QString DefaultScope();
  QString LockPath() const;
  QString SocketPath() const;

  // In the folder, else in the fallback folder, whose lock and socket are used from then on.
  MutexResult CreateMutex();
  // The second copy's hand-over: waits at most TimeoutMs until the running copy answers that
  // its window was brought to the front.
  HandOverResult SendActivate(int timeoutMs);
  // The first copy, once its window exists: OnActivate runs (on this thread, from the event
  // loop) for every second copy, which gets its answer after it has returned.
  bool Listen(std::function<void()> onActivate);
  // Gives the lock up and stops answering.
  void CloseHandle();
  bool HoldsMutex() const { return lockFd_ >= 0; }

 private:
  struct Client;

  MutexResult LockIn(const QString& folder);
  bool Bind();
  void Accept();
  void Serve(int fd);
  void Drop(int fd);
  void DropOldest();

  QString mutexName_;
  QString windowClass_;
  QString folder_;
  QString fallback_;
  QString suffix_;
  int lockFd_ = -1;
  int serverFd_ = -1;
  QSocketNotifier* server_ = nullptr;
  std::map<int, std::unique_ptr<Client>> clients_;
  unsigned long long serial_ = 0;
  std::function<void()> onActivate_;
};

// The request a second copy sends: the message number and its two parameters, as text.
inline constexpr char kActivateRequest[] = "WM_USER 1024 0 0\n";
inline constexpr char kActivateReply[] = "OK\n";

}  // namespace nb
