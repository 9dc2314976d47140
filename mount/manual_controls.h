#pragma once
// The operator's hand controls of the mount: slew rate, direction buttons, focuser, the
// catalogue-star goto and the sync on that star. Each is a window handler.

#include "core/context.h"

namespace orv {

// Slew rate of the selected item: 0 Slew, 1 Find, 2 Center, 3 Guide; any other index
// (no item selected) sends nothing.
void RadioGroup1Click(Context& ctx, int itemIndex);

// Direction buttons, pressed and released. Idle: move and stop the mount. Tracking a pass:
// a press nudges the track by NudgeStep arc-minutes. Other modes: nothing.
void GoNorth(Context& ctx);
void StopNorth(Context& ctx);
void GoSouth(Context& ctx);
void StopSouth(Context& ctx);
void GoEast(Context& ctx);
void StopEast(Context& ctx);
void GoWest(Context& ctx);
void StopWest(Context& ctx);

// Focus buttons, pressed and released: a 200 ms pulse or a continuous move. While a pass is
// tracked the command waits in PendingFocus for the next goto.
void StartFocIn(Context& ctx);
void StopFocIn(Context& ctx);
void StartFocOut(Context& ctx);
void StopFocOut(Context& ctx);

// Whether a key in the PickStar box started a slew to a catalogue star.
enum class StarGoto { Slewing, NotStarted };

// Key press in the PickStar box; Enter ('\r') while idle selects the star whose number is
// in the box and slews to it. The box must hold a number; anything else is refused with a
// message on the status line.
StarGoto SeekStar(Context& ctx, char key);

// Synchronises the mount on the last catalogue star once its goto has arrived.
void SyncClick(Context& ctx);

}  // namespace orv
