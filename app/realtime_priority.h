#pragma once
// A steadier frame clock on a busy laptop: the window's thread, which runs the frame cycle,
// asks for a low real-time priority where the system grants one, so other programs' work
// does not push a frame past its slot. Where it is not granted nothing changes.

#include <sys/resource.h>

#include "core/status_result.h"

namespace orv {

// Low on purpose: above every ordinary program, below the system's own real-time threads.
constexpr int kFrameCyclePriority = 10;

// The round-robin priority to ask for under a real-time limit (RLIMIT_RTPRIO) of `limit`:
// `wanted`, or the limit where it is lower; 0 when the limit grants none and the process
// has no privilege to go beyond it.
int GrantedPriority(rlim_t limit, bool privileged, int wanted);

// Puts the calling thread under round-robin scheduling at the granted priority. Threads it
// starts later inherit that; a forked child does not. A Status with the reason when the
// system grants none.
Status RaiseFrameCyclePriority();

}  // namespace orv
