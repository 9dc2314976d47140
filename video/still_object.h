#pragma once
// Finding the satellite in the picture. While the mount follows a pass the satellite stays
// near the boresight and the stars stream past, so the object that has stayed within a
// few pixels of one place (relative to the boresight) for the last second is the one to
// put the search box on.

#include <deque>
#include <vector>

#include "core/context.h"

namespace orv {

// How far an object may wander in a second and still count as staying put, in pixels.
inline constexpr double StillRadius = 4.0;

// The bright objects of a frame: each group of touching pixels whose red byte stands well
// clear of the frame's sky level, at its light's centre, brightest first. Positions are
// frame pixels.
std::vector<SeenObject> FindObjects(const Image& frame);

// During a tracked pass adds this frame's objects, relative to the boresight, to the last
// second's, once for each new picture; outside one forgets them, since stars stand as
// still as the satellite while the mount holds a point.
void WatchObjects(TrackerState& state);

struct StillSearch {
  PickVerdict verdict = PickVerdict::TooSoon;
  SeenObject object;  // relative to the boresight; meaningful for Satellite only
};

// The brightest object of the newest frame that every one of the last `frames` frames saw
// within StillRadius of where it is now.
StillSearch FindStillObject(const std::deque<std::vector<SeenObject>>& recent, int frames);

// The acquire action: puts the search box on the object that stays put, through setfield,
// and says in LastPick (and the log) what it found.
void Acquire(Context& ctx);

// A press on the picture at frame pixel (x, y): setfield, and LastPick says whether the
// object under it streams past.
void PickObject(Context& ctx, int x, int y);

}  // namespace orv
