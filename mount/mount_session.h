#pragma once
// The conversations with the mount beyond a single command: its clock, the site latitude
// and the first position at start-up; the position answers, the goto, the distance to the
// target and the home target while running.

#include <string>

#include "core/context.h"
#include "core/ports/event_pump.h"
#include "core/status_result.h"

namespace orv {

// Start-up: sends the computer's local time and date and shows each answer, or what is
// missing, on the status line. Up to 14 s with a silent mount.
void SetMountClock(Context& ctx);

// Start-up: asks the site latitude and sets Latitude. An answer that is missing or not a latitude
// leaves Latitude at 0 and says so on the status line; start-up goes on.
void ReadLatitude(Context& ctx);

// Start-up: waits for a first RA answer and switches the mount to high precision. Returns
// false when the mount gave no position ("TELESCOPE NOT RESPONDING": start-up gives up, and
// the program ends with exit status 1), or when the program is quitting
// (ctx.state.Quitting tells which).
bool WaitForTelescope(Context& ctx);

// How a switch to high-precision answers ended.
enum class PrecisionSwitch {
  Long,        // the RA answer has its full "HH:MM:SS#" form
  NoAnswer,    // an RA question went unanswered
  StaysShort,  // the mount keeps answering in low precision after several toggles
  Quit,        // the program is quitting
};

// Toggles the mount's precision and asks the RA again while `raAnswer` is short.
// Waits 500 ms after each toggle, handling or deferring operator input as `input` says.
PrecisionSwitch SwitchToLongPrecision(Context& ctx, std::string& raAnswer, PumpInput input);

// Frame cycle: requests the telescope position (RA, then Dec); the answers are collected
// by ReadPositionReplies as they arrive.
void RequestTelescopePosition(Context& ctx);

// The last step of start-up: sets the focuser slow.
void SetFocuserSlow(Context& ctx);

// Frame cycle: takes the answers that have arrived, without waiting; sets TelRA/TelDec and
// their numbers, or, when a goto was refused, shows "OBJECT BELOW HORIZON" and sets
// GotoRefusal to the mount's reason (see CollectAnswers).
void ReadPositionReplies(Context& ctx);

// Frame cycle: takes the answers of the gotos before, then sends the target and the slew,
// with the queued focus command, in one text. While the mount is not answering it sends no
// goto, only a position question once a second.
void SendGoto(Context& ctx);

// Frame cycle: distance between telescope and target in arc-minutes, shown on the Distance
// label; 10000 while any of the four texts is empty, 0 or less on arrival.
int DistanceToTarget(Context& ctx);

// Frame cycle, when homing starts: the meridian on the celestial equator. Fails after three
// sidereal-time questions without a full answer, leaving ObjRA and ObjDec as they were.
Status SetHomeTarget(Context& ctx);

}  // namespace orv
