#pragma once
// The lead of the clock's local time on UTC, from the clock port's own readings, so that
// what is written for the local clock lines up with it on the fake clock as on the real.

#include "core/ports/clock.h"

namespace orv {

// Seconds, to the minute.
long LocalOffsetSeconds(Clock& clock);

}  // namespace orv
