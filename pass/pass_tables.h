#pragma once
// The five pass tables. Records are numbered from 1, and the current record number may
// stand one past the last record, so each table has an entry for every number from 0 to
// MaxPassRecords + 1; entries 0 and MaxPassRecords + 1 never hold a record.

#include "core/tracker_state.h"

namespace orv {

inline constexpr int PassTableEntries = MaxPassRecords + 2;

// Allocates PassRA, PassDec, PassTimes, PassAlt and PassAz once, in that order; they are
// never resized afterwards.
void AllocatePassTables(TrackerState& state);

// Releases PassAz, PassAlt, PassTimes, PassDec and PassRA, in that order. No records are
// counted afterwards, so nothing reads the released tables.
void ReleasePassTables(TrackerState& state);

}  // namespace orv
