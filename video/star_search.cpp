#include "video/star_search.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "video/altaz_offset.h"
#include "video/capture.h"
#include "video/frame_marks.h"
#include "video/image_bounds.h"
#include "video/star_centroid.h"
#include "video/threshold_text.h"

namespace orv {

namespace {

std::int32_t ToInt32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// The box origin within 0 .. pixels - (BoxSize - 1), so that the searched block reaches
// every column and row of the frame. The lower limit is tested first: in a frame too
// small for the box, whose upper limit lies below 0, the origin goes there.
std::int32_t ClampOrigin(std::int32_t origin, std::int32_t pixels, std::int32_t boxSize) {
  if (origin < 0) return 0;
  const std::int64_t upper = static_cast<std::int64_t>(pixels) - (boxSize - 1);
  if (origin > upper) return ToInt32(upper);
  return origin;
}

bool BoxImageReady(const TrackerState& state) {
  return state.BoxBitmap.width == state.BoxSize && state.BoxBitmap.height == state.BoxSize &&
         HoldsPixels(state.BoxBitmap) && state.BoxRows.size() == static_cast<std::size_t>(state.BoxSize) &&
         state.BoxRows.front() == state.BoxBitmap.row(0) &&
         state.BoxRows.back() == state.BoxBitmap.row(state.BoxSize - 1);
}

// While it follows a star the search looks this far from where the star was last seen,
// in columns and rows: as far as a satellite held near the boresight moves in one frame,
// and no farther, so that a brighter star entering the box does not take the lock.
constexpr std::int32_t FollowRadius = 3;

// The frame pixel nearest a star position.
std::int64_t PixelOf(double position) { return std::llround(position); }

void PlaceBox(TrackerState& state) {
  if (!state.StarLocked) return;
  // The star then lies on interior column and row BoxHalf - 1 of the box.
  state.BoxLeft = ToInt32(PixelOf(state.StarX) - state.BoxHalf + 1);
  state.BoxTop = ToInt32(PixelOf(state.StarY) - state.BoxHalf + 1);
}

// The BoxSize - 1 square at the box origin, stretched onto the BoxSize square of the box
// image. The enlargement doubles the last column and row, so that every other box-image
// column and row is the frame column and row at the same offset from the origin and the
// star's frame position is the origin plus its box-image position. Frame pixels beyond
// the frame's real size read as black.
void CopyBox(TrackerState& state) {
  const std::int32_t size = state.BoxSize;
  state.BoxSourceRect =
      Rect{state.BoxLeft, state.BoxTop, ToInt32(static_cast<std::int64_t>(state.BoxLeft) + size - 1),
           ToInt32(static_cast<std::int64_t>(state.BoxTop) + size - 1)};
  const Image& frame = state.FrameBitmap;
  const bool framed = HoldsPixels(frame);
  const std::int32_t lastOffset = std::max(size - 2, 0);
  for (std::int32_t r = 0; r < size; ++r) {
    std::uint8_t* out = state.BoxRows[static_cast<std::size_t>(r)];
    const std::int64_t y = static_cast<std::int64_t>(state.BoxTop) + std::min(r, lastOffset);
    const bool rowInside = framed && y >= 0 && y < frame.height;
    const std::uint8_t* in = rowInside ? frame.row(static_cast<std::int32_t>(y)) : nullptr;
    for (std::int32_t c = 0; c < size; ++c, out += 3) {
      const std::int64_t x = static_cast<std::int64_t>(state.BoxLeft) + std::min(c, lastOffset);
      if (in != nullptr && x >= 0 && x < frame.width) {
        const std::uint8_t* p = in + x * 3;
        out[0] = p[0];
        out[1] = p[1];
        out[2] = p[2];
      } else {
        out[0] = out[1] = out[2] = 0;
      }
    }
  }
}

// Box-image columns and rows where the peak is looked for, inclusive.
struct SearchArea {
  std::int32_t left, top, right, bottom;
};

// A frame position where a followed star may be.
struct Expected {
  double x, y;
};

// Where the followed star was last seen.
Expected LastSeen(const TrackerState& state) { return {state.StarX, state.StarY}; }

// Where its last step takes it. A satellite being pulled to the boresight, or lurching
// behind a mount that restarts its slews, moves further in a frame than FollowRadius, and
// steadily; it is looked for there only when nothing is found where it was, since a star
// streaming past a held satellite moves steadily too.
Expected Stepped(const TrackerState& state) {
  return {state.StarX + state.StarStepX, state.StarY + state.StarStepY};
}

// The whole box; or, while a star is followed, the square of FollowRadius around `at`,
// within the block copied from the frame.
SearchArea PeakArea(const TrackerState& state, Expected at) {
  const std::int32_t last = state.BoxSize - 1;
  if (!state.StarFollowed) return {0, 0, last, last};
  const std::int32_t block = std::max(last - 1, 0);
  const std::int64_t col = PixelOf(at.x) - state.BoxLeft;
  const std::int64_t row = PixelOf(at.y) - state.BoxTop;
  auto inBlock = [block](std::int64_t v) { return ToInt32(std::clamp<std::int64_t>(v, 0, block)); };
  // A position outside the block leaves an empty area: nothing is found there.
  if (col + FollowRadius < 0 || row + FollowRadius < 0 || col - FollowRadius > block ||
      row - FollowRadius > block)
    return {1, 1, 0, 0};
  return {inBlock(col - FollowRadius), inBlock(row - FollowRadius), inBlock(col + FollowRadius),
          inBlock(row + FollowRadius)};
}

std::int32_t Red(const TrackerState& state, std::int32_t col, std::int32_t row) {
  return state.BoxRows[static_cast<std::size_t>(row)][col * 3 + 2];
}

// Row-major search of the area for the strictly brightest red byte no brighter than
// `ceiling`; returns the whole box's mean red value.
double FindPeak(TrackerState& state, const SearchArea& area, double ceiling) {
  state.PeakCol = state.PeakRow = state.BoxHalf;
  state.PeakValue = 0;
  double sum = 0.0, count = 0.0;
  for (std::int32_t r = 0; r < state.BoxSize; ++r) {
    for (std::int32_t c = 0; c < state.BoxSize; ++c) {
      const std::int32_t v = Red(state, c, r);
      sum += v;
      count += 1.0;
      if (v > state.PeakValue && v <= ceiling && c >= area.left && c <= area.right && r >= area.top &&
          r <= area.bottom) {
        state.PeakValue = v;
        state.PeakCol = c;
        state.PeakRow = r;
      }
    }
  }
  return sum / count;
}

// Whether no pixel beside (col, row) in the box image is brighter.
bool IsLocalPeak(const TrackerState& state, std::int32_t col, std::int32_t row) {
  const std::int32_t v = Red(state, col, row);
  for (std::int32_t r = std::max(row - 1, 0); r <= std::min(row + 1, state.BoxSize - 1); ++r)
    for (std::int32_t c = std::max(col - 1, 0); c <= std::min(col + 1, state.BoxSize - 1); ++c)
      if (Red(state, c, r) > v) return false;
  return true;
}

// How bright a candidate for the followed star may be.
struct Band {
  double low, high;
};

// While a star is followed, the peak taken is that of the object nearest `at` within the
// `band`, in the area around `at`, not the brightest there: a brighter field star streaming
// past within FollowRadius would otherwise take the lock. Of two as near, the brighter.
// Returns false, the peak left as it is, when nothing there is within the band.
bool FindNearestPeak(TrackerState& state, Expected at, Band band) {
  const SearchArea area = PeakArea(state, at);
  const double lastCol = at.x - state.BoxLeft;
  const double lastRow = at.y - state.BoxTop;
  bool found = false;
  double nearest = 0;
  for (std::int32_t r = area.top; r <= area.bottom; ++r) {
    for (std::int32_t c = area.left; c <= area.right; ++c) {
      const std::int32_t v = Red(state, c, r);
      if (v < band.low || v > band.high || !IsLocalPeak(state, c, r)) continue;
      const double distance = std::hypot(c - lastCol, r - lastRow);
      if (found && (distance > nearest || (distance == nearest && v <= state.PeakValue))) continue;
      found = true;
      nearest = distance;
      state.PeakValue = v;
      state.PeakCol = c;
      state.PeakRow = r;
    }
  }
  return found;
}

// Whether a followed star's new centre lies farther from where it was looked for than it
// can stray in a frame, its centre a pixel off its brightest one at most: the light of
// something else joined to it, not the star moving.
bool Jumped(Expected at, double x, double y) {
  constexpr double kJump = FollowRadius + 1;
  return std::abs(x - at.x) > kJump || std::abs(y - at.y) > kJump;
}

// The held star's brightness follows its peaks over about this many frames.
constexpr double kPeakFrames = 8.0;

// What a candidate for the held star must be: above the lock's threshold, and within a
// factor of two of the star's own brightness, so that neither the sky's noise nearer to it
// nor a brighter star whose light runs into it is taken for it.
Band HeldStarBand(const TrackerState& state, double average) {
  return {std::max(state.MinRatio * average, state.FollowedPeak / 2.0), state.FollowedPeak * 2.0};
}

// The brightest a followed star may be where it is looked for: once lost it is taken again
// as the brightest there, as at first (a satellite smeared by a lurch of the mount is dimmer
// for a frame or two), passing over only a brighter star whose light would outshine it.
double FollowedStarCeiling(const TrackerState& state) {
  return state.StarFollowed ? state.FollowedPeak * 2.0 : std::numeric_limits<double>::infinity();
}

// The held star's peak this frame, where it was or, failing that, where its last step
// takes it; false when neither has it. `at` becomes where it was found.
bool FindHeldStar(TrackerState& state, double average, Expected& at) {
  const Band band = HeldStarBand(state, average);
  if (FindNearestPeak(state, at, band)) return true;
  if (state.StarStepX == 0 && state.StarStepY == 0) return false;
  at = Stepped(state);
  return FindNearestPeak(state, at, band);
}

std::string FixedTwoDecimals(double value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
  return std::string(text, result.ptr);
}

void MeasureTrackingError(TrackerState& state) {
  if (!state.AutoGuide) {
    state.ErrRA = state.ErrDec = 0.0;
    return;
  }
  const double ex = (state.StarX - state.RefRA) * state.PixelScale;
  const double ey = (state.StarY - state.RefDec) * state.PixelScale;
  // A frame height of 0 in the parameters makes the scale infinite; no correction then,
  // rather than a goto to no coordinates at all.
  if (!std::isfinite(ex) || !std::isfinite(ey)) {
    state.ErrRA = state.ErrDec = 0.0;
    return;
  }
  if (state.MountType != 'A') {
    state.ErrRA = ex;
    state.ErrDec = ey;
    return;
  }
  // The offset is turned at the current pass record's position; without a loaded record
  // there is no position to turn it at, and no correction is better than a wrong one.
  // The tables are numbered from 1, as the loader fills them.
  const std::size_t index = state.PassIndex;
  if (index < 1 || index > state.PassCount || index >= state.PassAz.size() || index >= state.PassAlt.size()) {
    state.ErrRA = state.ErrDec = 0.0;
    return;
  }
  AltAzOffsetToEquatorial(state.PassAz[index], state.PassAlt[index], ex, ey, state.ErrRA, state.ErrDec,
                          state.Latitude);
}

}  // namespace

void ClampBox(TrackerState& state) {
  state.BoxTop = ClampOrigin(state.BoxTop, state.PixelsY, state.BoxSize);
  state.BoxLeft = ClampOrigin(state.BoxLeft, state.PixelsX, state.BoxSize);
}

void AnalyseFrame(Context& ctx) {
  TrackerState& state = ctx.state;
  if (state.BoxSize < 1) return;  // capture set-up has not run
  if (!BoxImageReady(state)) MakeBoxImage(state);

  PlaceBox(state);
  // The marks go on the copy that is shown, never on the picture that is searched, so the
  // search sees only what the camera saw. The box mark shows where the box was placed,
  // before it is kept inside the frame.
  state.ShownBitmap = state.FrameBitmap;
  DrawMarks(state, state.ShownBitmap);
  ClampBox(state);
  CopyBox(state);
  ctx.display.showFrame(state.ShownBitmap);

  Expected at = LastSeen(state);
  const double average = std::max(FindPeak(state, PeakArea(state, at), FollowedStarCeiling(state)), 10.0);
  state.MinRatio = ParseThresholdText(ctx.display.text(Control::Threshold));
  const bool held = state.StarFollowed && state.StarLocked;
  const bool heldFound = held && FindHeldStar(state, average, at);
  const double ratio = state.PeakValue / average;
  ctx.display.show(Control::Intensity, std::to_string(state.PeakValue));
  ctx.display.show(Control::Ratio, FixedTwoDecimals(ratio));

  if (held ? heldFound : ratio >= state.MinRatio) {
    const BoxPoint centre = StarCentroid(state, SkyLevel(state));
    const double x = state.BoxLeft + centre.col;
    const double y = state.BoxTop + centre.row;
    if (!state.StarFollowed || !Jumped(at, x, y)) {
      state.StarStepX = held ? x - state.StarX : 0.0;
      state.StarStepY = held ? y - state.StarY : 0.0;
      state.StarX = x;
      state.StarY = y;
      // Smoothed, so that a brighter star's light joined to it for a frame does not raise
      // the bar above the star itself, nor a frame or two of it smeared lower it.
      state.FollowedPeak = state.StarFollowed
                               ? state.FollowedPeak + (state.PeakValue - state.FollowedPeak) / kPeakFrames
                               : state.PeakValue;
      state.StarLocked = true;
      state.StarFollowed = true;
      MeasureTrackingError(state);
      return;
    }
  }
  // A star followed and not found near where it was is lost, not exchanged for whatever
  // else is in the box: its last position stays, and it is looked for there again.
  if (!state.StarFollowed) {
    state.StarX = static_cast<double>(state.BoxLeft) + state.PeakCol;
    state.StarY = static_cast<double>(state.BoxTop) + state.PeakRow;
  }
  state.ErrRA = state.ErrDec = 0.0;
  state.StarLocked = false;
  state.StarStepX = state.StarStepY = 0.0;
}

void setfield(Context& ctx, int x, int y) {
  TrackerState& state = ctx.state;
  if (x < 1) {
    x = 1;
  } else if (x > state.PixelsX - 1) {
    x = state.PixelsX - 1;
  }
  if (y < 1) {
    y = 1;
  } else if (y > state.PixelsY - 1) {
    y = state.PixelsY - 1;
  }
  state.StarX = x;
  state.StarY = y;
  state.StarLocked = true;
  // The next frame takes the brightest star in the box around the click.
  state.StarFollowed = false;
  state.StarStepX = state.StarStepY = 0.0;
  // The correction's sums belong to the object followed until now; left in place they
  // would push the mount away from the newly picked one for as long as they take to undo.
  state.DecErrSum = 0;
  state.RAErrSum = 0;
}

}  // namespace orv
