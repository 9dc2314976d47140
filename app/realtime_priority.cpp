/*
 * Moves the calling thread to round-robin scheduling by the first way that works. RequestRealtime
 * tries the kernel directly and only on failure turns to the kit through AskKit, which reads the
 * kit's bounds, sets the run limit and asks for the grant, in that order. Both sides are reached
 * through interfaces; Kernel is the one that makes the system calls. If both ways fail, the two
 * reasons are joined in the result and the thread keeps its scheduling.
 */
#include "app/realtime_priority.h"

#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace orv {
namespace {

// The kit's bounds, checked, then the run limit it requires, then the grant itself.
Status AskKit(ThreadScheduling& kernel, RealtimeKit& kit, int wanted, int& granted) {
  int maxPriority = 0;
  if (Status read = kit.maxPriority(maxPriority); !read.ok()) return read;
  if (maxPriority < 1)
    return Status::Error("it grants no real-time priority (MaxRealtimePriority " +
                         std::to_string(maxPriority) + ")");
  std::int64_t runMax = 0;
  if (Status read = kit.runTimeMax(runMax); !read.ok()) return read;
  if (runMax < 1)
    return Status::Error("it allows no real-time run (RTTimeUSecMax " + std::to_string(runMax) + ")");
  if (Status bounded = kernel.setRealtimeRunLimit(RealtimeRunLimit(runMax, kernel.realtimeRunLimit()));
      !bounded.ok())
    return bounded;
  // The request is cut to the kit's maximum: 10 wanted with a maximum of 5 asks for 5.
  granted = std::min(wanted, maxPriority);
  return kit.makeThreadRealtime(kernel.threadId(), static_cast<std::uint32_t>(granted));
}

// Runs on the thread that overran, the one the kernel signals first; a system call and
// errno kept, nothing else, as a signal handler may.
extern "C" void ReturnToOrdinaryScheduling(int) {
  const int saved = errno;
  sched_param ordinary{};
  // The first 0 means the calling thread, and SCHED_OTHER accepts no priority but the 0 that the
  // empty braces give.
  sched_setscheduler(0, SCHED_OTHER, &ordinary);
  errno = saved;
}

class Kernel final : public ThreadScheduling {
 public:
  rlimit realtimePriorityLimit() override { return Limit(RLIMIT_RTPRIO); }
  Status setRoundRobin(int priority) override {
    sched_param param{};
    param.sched_priority = priority;
    if (sched_setscheduler(0, SCHED_RR | SCHED_RESET_ON_FORK, &param) != 0)
      return Status::Error(std::strerror(errno));
    return Status::Ok();
  }
  rlimit realtimeRunLimit() override { return Limit(RLIMIT_RTTIME); }
  Status setRealtimeRunLimit(rlimit limit) override {
    struct sigaction overrun {};
    overrun.sa_handler = ReturnToOrdinaryScheduling;
    overrun.sa_flags = SA_RESTART;
    sigemptyset(&overrun.sa_mask);
    // The handler goes in before the limit: SIGXCPU ends the process by default, so in the other
    // order an overrun between the two steps would be fatal.
    if (sigaction(SIGXCPU, &overrun, nullptr) != 0)
      return Status::Error(std::string("cannot catch a real-time overrun: ") + std::strerror(errno));
    if (setrlimit(RLIMIT_RTTIME, &limit) != 0)
      return Status::Error(std::string("cannot bound the real-time run (RLIMIT_RTTIME): ") +
                           std::strerror(errno));
    return Status::Ok();
  }
  std::uint64_t threadId() override { return static_cast<std::uint64_t>(gettid()); }

 private:
  // getrlimit fails only on a resource it does not know; these two it has known since 2.6.25.
  static rlimit Limit(int resource) {
    rlimit limit{};
    getrlimit(resource, &limit);
    return limit;
  }
};

}  // namespace

int GrantedPriority(rlim_t limit, bool privileged, int wanted) {
  if (privileged) return wanted;
  if (limit == RLIM_INFINITY) return wanted;
  // The comparison is made in rlim_t, so a very large limit is cut to the wanted priority before
  // the cast to int. With 10 wanted, a limit of 5 gives 5 and a limit of 99 gives 10.
  return static_cast<int>(std::min<rlim_t>(limit, static_cast<rlim_t>(wanted)));
}

std::string GrantText(const RealtimeGrant& grant) {
  const std::string priority = "real-time priority " + std::to_string(grant.priority) + ", granted by ";
  switch (grant.way) {
    case RealtimeGrant::Way::Limit:
      return priority + "the real-time limit or privilege";
    case RealtimeGrant::Way::RealtimeKit:
      return priority + "RealtimeKit";
    case RealtimeGrant::Way::None:
      break;
  }
  return "ordinary priority: " + grant.reason;
}

rlimit RealtimeRunLimit(std::int64_t kitMax, rlimit current) {
  rlim_t hard = static_cast<rlim_t>(std::min(kitMax, kFrameCycleRunMicros));
  if (current.rlim_max != RLIM_INFINITY) hard = std::min(hard, current.rlim_max);
  // With a kitMax of 200,000 and no limit in force, the hard limit is 200,000 microseconds and the
  // soft one 100,000; with a hard limit of 50,000 in force they are at most 50,000 and 25,000. A
  // lower soft limit already in force is kept.
  return rlimit{std::min(hard / 2, current.rlim_cur), hard};
}

RealtimeGrant RequestRealtime(ThreadScheduling& kernel, RealtimeKit* kit, int wanted) {
  const rlim_t limit = kernel.realtimePriorityLimit().rlim_cur;
  // Only the kernel knows whether a privilege beyond the limit is held: ask with the wanted
  // priority first when the limit alone would give none.
  const int own = GrantedPriority(limit, limit == 0, wanted);
  const Status taken = kernel.setRoundRobin(own);
  if (taken.ok()) return {RealtimeGrant::Way::Limit, own, ""};
  std::string reason = "the system grants no real-time priority (RLIMIT_RTPRIO " + std::to_string(limit) +
                       "): " + taken.message();
  if (kit == nullptr) return {RealtimeGrant::Way::None, 0, reason};
  int granted = 0;
  const Status byKit = AskKit(kernel, *kit, wanted, granted);
  if (byKit.ok()) return {RealtimeGrant::Way::RealtimeKit, granted, ""};
  return {RealtimeGrant::Way::None, 0, reason + "; nor does RealtimeKit: " + byKit.message()};
}

ThreadScheduling& KernelScheduling() {
  static Kernel kernel;
  return kernel;
}

}  // namespace orv
