#pragma once
// A steadier frame clock on a busy laptop: the window's thread, which runs the frame cycle,
// asks for a low real-time priority where the system grants one, so other programs' work
// does not push a frame past its slot. Where it is not granted nothing changes.
//
// Two ways lead there. The process's own real-time limit (RLIMIT_RTPRIO, as set in
// /etc/security/limits.d) or the privilege lets the thread take the priority itself. On an
// ordinary desktop neither is there, and RealtimeKit, a daemon on the system bus, grants it
// instead to a process that bounds the time its real-time threads may run without blocking
// (RLIMIT_RTTIME), so that a runaway thread cannot lock up the machine.

#include <sys/resource.h>

#include <cstdint>
#include <string>

#include "core/status_result.h"

namespace orv {

// Low on purpose: above every ordinary program, below the system's own real-time threads.
constexpr int kFrameCyclePriority = 10;

// The longest the frame cycle asks to run under real time without blocking. A slot is 67 ms
// at 15 frames a second and the cycle sleeps in each, so only a stretch of work that has
// already cost several frames comes near it.
constexpr std::int64_t kFrameCycleRunMicros = 200000;

// The round-robin priority to ask for under a real-time limit (RLIMIT_RTPRIO) of `limit`:
// `wanted`, or the limit where it is lower; 0 when the limit grants none and the process
// has no privilege to go beyond it.
int GrantedPriority(rlim_t limit, bool privileged, int wanted);

// The kernel's side of the request, for the calling thread.
class ThreadScheduling {
 public:
  virtual ~ThreadScheduling() = default;
  virtual rlimit realtimePriorityLimit() = 0;
  // Round-robin at `priority`, reset to ordinary scheduling in a forked child.
  virtual Status setRoundRobin(int priority) = 0;
  virtual rlimit realtimeRunLimit() = 0;  // RLIMIT_RTTIME, in microseconds
  // From here on a real-time thread that runs past the soft limit without blocking goes
  // back to ordinary scheduling instead of being ended: a long stretch of work on the
  // window's thread costs the frame cycle its priority, not the session.
  virtual Status setRealtimeRunLimit(rlimit limit) = 0;
  virtual std::uint64_t threadId() = 0;  // the kernel's id of the thread (gettid)
};

// RealtimeKit's side: its bounds and its grant, each a Status with the reason it failed.
class RealtimeKit {
 public:
  virtual ~RealtimeKit() = default;
  virtual Status maxPriority(int& priority) = 0;
  virtual Status runTimeMax(std::int64_t& micros) = 0;  // RTTimeUSecMax
  virtual Status makeThreadRealtime(std::uint64_t threadId, std::uint32_t priority) = 0;
};

// Which way the priority was granted, if any.
struct RealtimeGrant {
  enum class Way { Limit, RealtimeKit, None };
  Way way = Way::None;
  int priority = 0;
  std::string reason;  // why neither way granted it (None)
};

// The priority and the way it came, as the log and the benchmarks say it: "real-time
// priority 10, granted by RealtimeKit"; "ordinary priority: " and the reason without one.
std::string GrantText(const RealtimeGrant& grant);

// The RLIMIT_RTTIME to run under before RealtimeKit is asked, given its bound `kitMax` and
// the limit now in force: the hard limit at most `kitMax` and the frame cycle's own bound,
// never above the hard limit now (only the privilege could raise it); the soft limit half
// of that, so that an overrun is caught by the signal the kernel sends there before the
// hard limit ends the process.
rlimit RealtimeRunLimit(std::int64_t kitMax, rlimit current);

// Puts the calling thread under round-robin scheduling at `wanted` or the most below it
// that is granted: by the process's own limit or privilege first, else by `kit` when there
// is one. A grant by the kit lowers RLIMIT_RTTIME first, as the kit requires.
RealtimeGrant RequestRealtime(ThreadScheduling& kernel, RealtimeKit* kit, int wanted);

// The kernel's own calls for the calling thread.
ThreadScheduling& KernelScheduling();

}  // namespace orv
