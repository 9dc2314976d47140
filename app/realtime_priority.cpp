#include "app/realtime_priority.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace orv {

int GrantedPriority(rlim_t limit, bool privileged, int wanted) {
  if (privileged) return wanted;
  if (limit == RLIM_INFINITY) return wanted;
  return static_cast<int>(std::min<rlim_t>(limit, static_cast<rlim_t>(wanted)));
}

Status RaiseFrameCyclePriority() {
  rlimit limit{};
  if (getrlimit(RLIMIT_RTPRIO, &limit) != 0)
    return Status::Error(std::string("cannot read the real-time limit: ") + std::strerror(errno));
  // Only the kernel knows whether a privilege beyond the limit is held: ask with the wanted
  // priority first when the limit alone would give none.
  const int priority = GrantedPriority(limit.rlim_cur, limit.rlim_cur == 0, kFrameCyclePriority);
  sched_param param{};
  param.sched_priority = priority;
  if (sched_setscheduler(0, SCHED_RR | SCHED_RESET_ON_FORK, &param) != 0) {
    return Status::Error("the system grants no real-time priority (RLIMIT_RTPRIO " +
                         std::to_string(limit.rlim_cur) + "): " + std::strerror(errno));
  }
  return Status::Ok();
}

}  // namespace orv
