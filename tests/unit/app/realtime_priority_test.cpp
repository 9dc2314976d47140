/*
 * Checks which real-time priority a thread asks for and by which way it gets it, without touching
 * the kernel or a bus. The first test covers the choice of the number; the second runs
 * RequestRealtime on a table of simulated systems and compares the grant, the reason and the exact
 * order of steps. That order is the thread's own attempt, then the bound on the run time, then the
 * kit's grant. A row that fails early shows in its shorter list of steps that nothing later was
 * tried.
 */
#include "app/realtime_priority.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv {
namespace {

// Privilege overrides the limit; otherwise the smaller of limit and wish wins. RLIM_INFINITY is a
// very large unsigned value, so it has to be compared before being narrowed to int.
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

// An arbitrary id, easy to recognise in a step such as "kit 4242 10", which shows that the id from
// threadId() is the one passed on.
constexpr std::uint64_t kThread = 4242;

// The kernel and the kit as one, writing down every step that changes something, in order.
struct FakeSystem final : ThreadScheduling, RealtimeKit {
  rlim_t rtprio = 0;
  // Decides the outcome of setRoundRobin alone, whatever rtprio says, so a row sets both to
  // describe a limit. With rtprio 0 the full wish is still tried, as "rr 10", since a privilege
  // may allow it.
  bool ownGranted = false;  // the limit or the privilege lets the thread take it
  // What realtimeRunLimit reports; setRealtimeRunLimit does not update it, and a new limit shows
  // only in steps.
  rlimit runLimit{RLIM_INFINITY, RLIM_INFINITY};
  bool runLimitRefused = false;
  // Answers both reads of the kit's bounds, but not the grant, which has its own switch in
  // kitGrants.
  Status kitReached = Status::Ok();
  int kitMaxPriority = 20;
  std::int64_t kitRunMax = 200000;
  bool kitGrants = true;
  std::vector<std::string> steps;

  rlimit realtimePriorityLimit() override { return {rtprio, rtprio}; }
  Status setRoundRobin(int priority) override {
    // Logged before the answer, so a refused attempt still appears among the steps.
    steps.push_back("rr " + std::to_string(priority));
    return ownGranted ? Status::Ok() : Status::Error("Operation not permitted");
  }
  rlimit realtimeRunLimit() override { return runLimit; }
  Status setRealtimeRunLimit(rlimit limit) override {
    // Returns before logging, unlike setRoundRobin: a refused bound changes nothing, and its row
    // therefore lists "rr 10" alone.
    if (runLimitRefused) return Status::Error("cannot bound the real-time run");
    steps.push_back("rttime " + std::to_string(limit.rlim_cur) + "/" + std::to_string(limit.rlim_max));
    return Status::Ok();
  }
  std::uint64_t threadId() override { return kThread; }

  Status maxPriority(int& priority) override {
    // Filled in even when the status is an error, so the caller has to go by the status, not the
    // number.
    priority = kitMaxPriority;
    return kitReached;
  }
  Status runTimeMax(std::int64_t& micros) override {
    micros = kitRunMax;
    return kitReached;
  }
  Status makeThreadRealtime(std::uint64_t thread, std::uint32_t priority) override {
    steps.push_back("kit " + std::to_string(thread) + " " + std::to_string(priority));
    return kitGrants ? Status::Ok()
                     : Status::Error("org.freedesktop.DBus.Error.AccessDenied: Operation not permitted");
  }
};

TEST(RealtimePriority, TakesItsOwnGrantFirstThenTheKitsAfterBoundingTheRun) {
  using Way = RealtimeGrant::Way;
  struct Case {
    const char* name;
    FakeSystem system;
    bool withKit;
    Way way;
    int priority;
    std::vector<std::string> steps;
    const char* reasonHas;  // in the reason when none is granted
  };
  // By default the kernel refuses (RLIMIT_RTPRIO 0, no privilege) and the kit grants.
  const FakeSystem refused;
  // Starts from the defaults and applies one change, so a row states only how it differs from a
  // system where the kernel refuses and the kit grants.
  const auto with = [](auto change) {
    FakeSystem s;
    change(s);
    return s;
  };
  // The rows bound the run as follows: the hard limit is the smallest of 200000, the kit's maximum
  // and the present hard limit; the soft limit is half of that, or the present soft limit if
  // lower. A kit maximum of 50000 thus gives 25000/50000, while 2000000 still gives 100000/200000.
  const std::vector<Case> cases = {
      {"own limit above the wish",
       with([](FakeSystem& s) {
         s.rtprio = 99;
         s.ownGranted = true;
       }),
       true,
       Way::Limit,
       10,
       {"rr 10"},
       ""},
      {"own limit below the wish",
       with([](FakeSystem& s) {
         // The thread settles for 5 although the kit would allow the full 10: once its own attempt
         // succeeds, the kit is not asked.
         s.rtprio = 5;
         s.ownGranted = true;
       }),
       true,
       Way::Limit,
       5,
       {"rr 5"},
       ""},
      {"privilege beyond a limit of 0",
       with([](FakeSystem& s) { s.ownGranted = true; }),
       true,
       Way::Limit,
       10,
       {"rr 10"},
       ""},
      {"refused and no kit",
       refused,
       false,
       Way::None,
       0,
       {"rr 10"},
       "RLIMIT_RTPRIO 0): Operation not permitted"},
      {"kit grants",
       refused,
       true,
       Way::RealtimeKit,
       10,
       {"rr 10", "rttime 100000/200000", "kit 4242 10"},
       ""},
      {"kit's priority below the wish",
       with([](FakeSystem& s) { s.kitMaxPriority = 5; }),
       true,
       Way::RealtimeKit,
       5,
       {"rr 10", "rttime 100000/200000", "kit 4242 5"},
       ""},
      {"kit's run bound below ours",
       with([](FakeSystem& s) { s.kitRunMax = 50000; }),
       true,
       Way::RealtimeKit,
       10,
       {"rr 10", "rttime 25000/50000", "kit 4242 10"},
       ""},
      {"kit's run bound above ours",
       with([](FakeSystem& s) { s.kitRunMax = 2000000; }),
       true,
       Way::RealtimeKit,
       10,
       {"rr 10", "rttime 100000/200000", "kit 4242 10"},
       ""},
      {"a lower hard limit is kept",
       with([](FakeSystem& s) {
         // An ordinary process cannot raise its hard limit, so the bound must stay at 80000 and
         // the soft limit becomes half of it, 40000.
         s.runLimit = {RLIM_INFINITY, 80000};
       }),
       true,
       Way::RealtimeKit,
       10,
       {"rr 10", "rttime 40000/80000", "kit 4242 10"},
       ""},
      {"a lower soft limit is kept",
       with([](FakeSystem& s) {
         // 30000 is below the 100000 that half the hard limit would give, so it stays, while the
         // unlimited hard limit still comes down to 200000.
         s.runLimit = {30000, RLIM_INFINITY};
       }),
       true,
       Way::RealtimeKit,
       10,
       {"rr 10", "rttime 30000/200000", "kit 4242 10"},
       ""},
      {"kit grants no priority",
       with([](FakeSystem& s) { s.kitMaxPriority = 0; }),
       true,
       Way::None,
       0,
       {"rr 10"},
       "nor does RealtimeKit: it grants no real-time priority (MaxRealtimePriority 0)"},
      {"kit allows no run",
       with([](FakeSystem& s) { s.kitRunMax = 0; }),
       true,
       Way::None,
       0,
       {"rr 10"},
       "RTTimeUSecMax 0"},
      {"no bus",
       with([](FakeSystem& s) { s.kitReached = Status::Error("no bus: not connected"); }),
       true,
       Way::None,
       0,
       {"rr 10"},
       "nor does RealtimeKit: no bus: not connected"},
      {"run limit refused",
       with([](FakeSystem& s) { s.runLimitRefused = true; }),
       true,
       Way::None,
       0,
       {"rr 10"},
       "cannot bound the real-time run"},
      {"kit refuses",
       with([](FakeSystem& s) { s.kitGrants = false; }),
       true,
       Way::None,
       0,
       {"rr 10", "rttime 100000/200000", "kit 4242 10"},
       "AccessDenied"},
  };
  // Copied because the request appends to the system's steps and the table is const.
  for (Case c : cases) {
    // One object serves as both kernel and kit, so their steps fall into a single list and their
    // relative order can be checked; a null pointer means there is no kit.
    const RealtimeGrant grant =
        RequestRealtime(c.system, c.withKit ? &c.system : nullptr, kFrameCyclePriority);
    EXPECT_EQ(grant.way, c.way) << c.name;
    EXPECT_EQ(grant.priority, c.priority) << c.name;
    EXPECT_EQ(c.system.steps, c.steps) << c.name;
    // A reason belongs only to a failure: a grant by either way must leave it empty, even when the
    // thread's own attempt was refused first.
    if (c.way == Way::None)
      EXPECT_NE(grant.reason.find(c.reasonHas), std::string::npos) << c.name << ": " << grant.reason;
    else
      EXPECT_EQ(grant.reason, "") << c.name;
  }
}

}  // namespace
}  // namespace orv
