#include "video/capture.h"

#include <algorithm>
#include <string>

namespace orv {

void MakeBoxImage(TrackerState& state) {
  state.BoxBitmap = Image(state.BoxSize, state.BoxSize);
  state.BoxRows.resize(static_cast<std::size_t>(state.BoxSize));
  for (std::int32_t r = 0; r < state.BoxSize; ++r)
    state.BoxRows[static_cast<std::size_t>(r)] = state.BoxBitmap.row(r);
}

namespace {

// The largest frame side the images are made for: beyond any finder camera, and small
// enough that a mistyped parameter cannot ask for gigabytes.
constexpr std::int32_t kLargestFrameSide = 8192;

// The parameter as an image side, with a note in the log when it had to be changed.
std::int32_t FrameSide(Context& ctx, const char* name, std::int32_t pixels) {
  const std::int32_t side = std::clamp(pixels, 0, kLargestFrameSide);
  if (side != pixels) {
    ctx.display.log(std::string(name) + " = " + std::to_string(pixels) + " is outside 0 to " +
                    std::to_string(kLargestFrameSide) + "; the images are made " + std::to_string(side) +
                    " pixels instead. Correct it in the parameters and restart.");
  }
  return side;
}

}  // namespace

void CaptureSetup(Context& ctx) {
  TrackerState& state = ctx.state;
  const std::int32_t width = FrameSide(ctx, "Pixels X", state.PixelsX);
  const std::int32_t height = FrameSide(ctx, "Pixels Y", state.PixelsY);
  // Frame heights below 20 give a one-pixel box, which still keeps the search defined.
  state.BoxSize = 2 * (height / 20) + 1;
  state.BoxHalf = state.BoxSize / 2;
  state.CaptureWindow = ctx.camera.connected() ? 1 : 0;
  state.FrameBitmap = Image(width, height);
  MakeBoxImage(state);
}

void GrabFrame(Context& ctx) {
  ctx.state.FrameFresh = ctx.state.CaptureWindow != 0 && ctx.camera.grab(ctx.state.FrameBitmap);
}

void DisconnectCamera(Context& ctx) {
  if (ctx.state.CaptureWindow == 0) return;
  ctx.camera.disconnect();
  ctx.state.CaptureWindow = 0;
}

}  // namespace orv
