#pragma once
#include "core/context.h"

namespace orv {

// Waits strictly more than `ms` milliseconds on the counter, handling operator input
// meanwhile. Returns at once once the program is quitting.
void PumpWait(Context& ctx, double ms);

// Sleeps on the event loop until the counter reaches `deadline`, handling (or deferring)
// operator input, then finishes the last stretch precisely. Used by every wait. Returns at
// once once the program is quitting.
void WaitUntil(Context& ctx, std::int64_t deadline, PumpInput input);

}  // namespace orv
