#pragma once
// The focal-length slider TrackGain: position p stands for Round(e^(p / 1000)) mm, so its
// range 3000 to 10400 spans 20 mm to 32860 mm in steps of 0.1 %.

#include <cstdint>

#include "core/context.h"

namespace orv {

std::int32_t FocalLengthAt(int position);

// The position nearest to `focalLength`, which must be at least 1; the slider itself
// limits it to its range.
int SliderPositionFor(std::int32_t focalLength);

// The slider's change handler: FocalLength and Label10 follow the slider's position.
void TrackGainChange(Context& ctx);

// Label10's text for a focal length.
std::string FocalLengthText(std::int32_t focalLength);

}  // namespace orv
