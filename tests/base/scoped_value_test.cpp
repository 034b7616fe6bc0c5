#include "base/scoped_value.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace nb {
namespace {

TEST(ScopedValue, PutsTheOldValueBackOnEveryWayOut) {
  bool busy = false;
  {
    const ScopedValue guard(busy, true);
    EXPECT_TRUE(busy);
  }
  EXPECT_FALSE(busy);

  EXPECT_THROW(
      {
        const ScopedValue guard(busy, true);
        throw std::runtime_error("handler failed");
      },
      std::runtime_error);
  EXPECT_FALSE(busy) << "a throwing handler left the flag set";
}

TEST(ScopedValue, NestedGuardsUnwindInTurn) {
  int depth = 0;
  {
    const ScopedValue outer(depth, depth + 1);
    {
      const ScopedValue inner(depth, depth + 1);
      EXPECT_EQ(depth, 2);
    }
    EXPECT_EQ(depth, 1);
  }
  EXPECT_EQ(depth, 0);

  // A guard that sets the value it finds keeps it, also when the inner code changed it.
  bool flag = true;
  {
    const ScopedValue guard(flag, true);
    flag = false;
  }
  EXPECT_TRUE(flag);
}

}  // namespace
}  // namespace nb
