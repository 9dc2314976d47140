#pragma once
// Where a star lies between pixels: the peak search finds its brightest pixel, and the
// centre of its light is taken from the pixels around that one.

#include <cstdint>

#include "core/tracker_state.h"

namespace orv {

struct BoxPoint {
  double col = 0, row = 0;
};

// The sky level of the box image: the median of its red values, which the stars in a box
// (far fewer pixels than half of it) leave alone.
std::int32_t SkyLevel(const TrackerState& state);

// The intensity-weighted centre of the star whose brightest pixel is PeakCol/PeakRow of
// the box image, in box-image columns and rows. It takes the pixels joined to the peak
// (side by side) that stand more than half-way from `sky` to the peak, each weighted by
// how far it stands above that level, so that neither the sky nor a fainter star nearby
// pulls it. Only the block copied from the frame is read, not the doubled last column
// and row. With nothing above the sky it is the peak itself.
BoxPoint StarCentroid(TrackerState& state, std::int32_t sky);

}  // namespace orv
