#include "video/capture.h"

#include <algorithm>

namespace orv {

void MakeBoxImage(TrackerState& state) {
  state.BoxBitmap = Image(state.BoxSize, state.BoxSize);
  state.BoxRows.resize(static_cast<std::size_t>(state.BoxSize));
  for (std::int32_t r = 0; r < state.BoxSize; ++r)
    state.BoxRows[static_cast<std::size_t>(r)] = state.BoxBitmap.row(r);
}

void CaptureSetup(Context& ctx) {
  TrackerState& state = ctx.state;
  // Frame heights below one give no box at all; a one-pixel box keeps the search defined.
  state.BoxSize = std::max(2 * (state.PixelsY / 20) + 1, 1);
  state.BoxHalf = state.BoxSize / 2;
  state.CaptureWindow = ctx.camera.connected() ? 1 : 0;
  state.FrameBitmap = Image(std::max(state.PixelsX, 0), std::max(state.PixelsY, 0));
  MakeBoxImage(state);
}

void GrabFrame(Context& ctx) {
  if (ctx.state.CaptureWindow == 0) return;
  ctx.camera.grab(ctx.state.FrameBitmap);
}

void DisconnectCamera(Context& ctx) {
  if (ctx.state.CaptureWindow == 0) return;
  ctx.camera.disconnect();
  ctx.state.CaptureWindow = 0;
}

}  // namespace orv
