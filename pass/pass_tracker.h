#pragma once
// Acquisition and guided tracking of a satellite pass, one call per frame cycle: the
// search for the pick-up record (armed), the wait for the pass start (waiting), and the
// target of every frame (tracking). Record times and the clock are compared as one
// increasing sequence from the pass start, so a pass is followed through midnight.

#include <string>

#include "core/context.h"
#include "core/status_result.h"

namespace orv {

// Whether the pass has a record at which to pick the satellite up, and, for a pass whose
// records give their date, whether it is to be flown now.
enum class PassStart {
  Found,
  None,
  NotToday,  // a dated pass that starts on a later day, more than 12 hours ahead
  Over,      // a dated pass whose last record is past
};

// What one frame of a followed pass leaves for the mode machine.
enum class PassStep {
  GoesOn,      // this frame's target is set, and the pass goes on
  LastTarget,  // this frame's target is set, and no segment is left after it
  UsedUp,      // the pass data is used up: no target this frame
};

// Whether the loaded pass can be armed now, and why not: it has no records, its records
// run backwards in time, it has too few for the start search, or its last record is past
// by the clock.
Status CheckPassToArm(Context& ctx);

// Settles on the record at which to pick the satellite up and makes its position the
// target (ObjRA/ObjDec), with the segment held there until the first whole-second step;
// the wait ends at that record's time (PassStart). A path too short for the search has
// no start (None): PassIndex goes past the end, as it does for a dated pass that is not
// for now (NotToday, Over), which is left untouched otherwise.
PassStart FindPassStart(Context& ctx);

// What the status line says of a pass that is not flown: when it starts or ended.
std::string PassRefusalText(const TrackerState& state, PassStart outcome);

// Shows the pass start beside the clock; true once the clock has reached the start.
bool PassStarted(Context& ctx);

// Moves the target of this frame along the current one-second segment, with the nudges
// and, while AutoGuide is on, the video correction; advances the segment on the first
// frame of each second.
PassStep TrackPassStep(Context& ctx);

// Makes PassIndex the first record, from the current one on, not yet past by the clock,
// and sets the segment that starts one record beyond it. LastTarget when no segment is
// left: the steps then keep the segment they had.
PassStep AdvancePassSegment(Context& ctx);

}  // namespace orv
