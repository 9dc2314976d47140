#include "config/focal_slider.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orv {

// Rounding is to the nearest integer, halves to the even neighbour. A position far past
// the slider's range is held to what 32 bits can hold rather than overflow.
std::int32_t FocalLengthAt(int position) {
  const double focal = std::nearbyint(std::exp(position / 1000.0));
  return static_cast<std::int32_t>(
      std::min(focal, static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

int SliderPositionFor(std::int32_t focalLength) {
  return static_cast<int>(std::nearbyint(std::log(static_cast<double>(focalLength)) * 1000.0));
}

std::string FocalLengthText(std::int32_t focalLength) {
  return "FL = " + std::to_string(focalLength) + " mm";
}

void TrackGainChange(Context& ctx) {
  ctx.state.FocalLength = FocalLengthAt(ctx.display.sliderPosition());
  ctx.display.show(Control::Label10, FocalLengthText(ctx.state.FocalLength));
}

}  // namespace orv
