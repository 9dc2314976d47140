#pragma once
// The per-frame star search: box placement, the marks, the box copy, the peak, the lock
// and the tracking error; and the operator's pick of a star with the mouse.

#include "core/context.h"

namespace orv {

// One frame's analysis of FrameBitmap; shows the frame with its marks on the window.
void AnalyseFrame(Context& ctx);

// Keeps the box origin inside the limits given by the current PixelsX/PixelsY.
void ClampBox(TrackerState& state);

// A mouse press at window point (x, y), any button: that point becomes the star to follow,
// and the tracking correction starts again from nothing.
void setfield(Context& ctx, int x, int y);

}  // namespace orv
