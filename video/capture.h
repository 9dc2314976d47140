#pragma once
// The finder camera's side of start-up, the per-cycle grab and the disconnect at quit.

#include "core/context.h"

namespace orv {

// Search-box geometry from the loaded PixelsY, the camera's open state, a black start-up
// frame of PixelsX x PixelsY and the box image with its row table.
void CaptureSetup(Context& ctx);

// Takes at most one new frame into FrameBitmap; without a camera the old frame stays.
void GrabFrame(Context& ctx);

// Lets go of the camera; nothing is grabbed after it.
void DisconnectCamera(Context& ctx);

// Makes BoxBitmap BoxSize x BoxSize (black) and points BoxRows at its rows.
void MakeBoxImage(TrackerState& state);

}  // namespace orv
