// Running a helper program from a test (xdotool, a converter, a reader of another format) and
// taking what it wrote. The bound only ends a run that would never end (xdotool's --sync waits
// for a window that never comes).
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "tests/support/wait_for.h"

namespace nb::test {

struct ToolRun {
  // It started, ended by itself within the bound and reported success.
  bool Ok = false;
  // Standard output, without the white space around it.
  QString Out;
  // Standard error, for the failure message.
  QString Err;
  explicit operator bool() const { return Ok; }
  // The output, read as an optional's value.
  const QString& operator*() const { return Out; }
  const QString* operator->() const { return &Out; }
};

inline ToolRun RunTool(const QString& program, const QStringList& args,
                       const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
  ToolRun run;
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(program, args);
  if (!p.waitForStarted(kWaitBoundMs)) {
    run.Err = QStringLiteral("%1 could not be started").arg(program);
    return run;
  }
  const bool ended = p.waitForFinished(kWaitBoundMs);
  if (!ended) {
    p.kill();
    p.waitForFinished();
  }
  run.Out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
  run.Err = QString::fromUtf8(p.readAllStandardError());
  if (!ended)
    run.Err += QStringLiteral("\n%1 did not end within %2 ms").arg(program).arg(kWaitBoundMs);
  run.Ok = ended && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  return run;
}

}  // namespace nb::test
