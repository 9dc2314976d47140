#pragma once
// Watching the mount link from the frame cycle, so that a lost link is said once and a
// link that comes back is checked again before it is trusted.

#include "core/context.h"

namespace orv {

// Called once per frame cycle. When the link drops the status line says so once; when it
// is open again (the port's open count has grown) the status line says so, and the mount is
// asked for high-precision answers again, since a mount that was power-cycled starts low.
void MaintainLink(Context& ctx);

}  // namespace orv
