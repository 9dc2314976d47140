#pragma once
// The two marks drawn into the picture: the green boresight and the red search box.

#include <cstdint>

#include "core/image.h"
#include "core/tracker_state.h"

namespace orv {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
};

// A one-pixel hollow rectangle with its edges on the given columns and rows (inclusive);
// whatever lies outside the image is left out.
void DrawOutline(Image& image, std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                 Rgb colour);

// The boresight mark around RefRA/RefDec and the box mark around the box at BoxLeft/BoxTop,
// drawn on `picture`.
void DrawMarks(const TrackerState& state, Image& picture);

}  // namespace orv
