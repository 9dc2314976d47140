#include "app/realtime_priority.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(RealtimePriority, AsksForNoMoreThanTheLimitGrants) {
  struct Case {
    rlim_t limit;
    bool privileged;
    int expected;
  } const cases[] = {
      {0, false, 0},                                // nothing granted
      {5, false, 5},                                // a grant below the wish
      {10, false, 10},                              // exactly the wish
      {99, false, kFrameCyclePriority},             // never more than wished
      {RLIM_INFINITY, false, kFrameCyclePriority},  // unlimited
      {0, true, kFrameCyclePriority},               // a privilege beyond the limit
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GrantedPriority(c.limit, c.privileged, kFrameCyclePriority), c.expected)
        << c.limit << (c.privileged ? " privileged" : "");
  }
}

}  // namespace
}  // namespace orv
