// Waiting in a test for what another program, the window system or the event loop brings about:
// the condition is checked while events are processed, under one bound for every test. The
// bound only ends a test that would otherwise wait for ever; a program under the sanitizers on
// a busy two-core machine takes its time to start and to answer.
#pragma once

#include <QtCore/qtestsupport_core.h>

#include <utility>

namespace nb::test {

inline constexpr int kWaitBoundMs = 120000;

// True once Condition holds; false when it still does not after the bound.
template <typename Condition>
bool WaitFor(Condition&& condition) {
  return QTest::qWaitFor(std::forward<Condition>(condition), kWaitBoundMs);
}

}  // namespace nb::test
