/*
 * Measures the sky level of the box image and the centre of the star around the peak found
 * beforehand. The centre comes from a flood fill that starts at the peak and spreads through
 * joined pixels above a level half-way between sky and peak, using work buffers kept in the
 * tracker state.
 */
#include "video/star_centroid.h"

#include <algorithm>
#include <array>

namespace orv {

namespace {

std::int32_t RedAt(const TrackerState& state, std::int32_t col, std::int32_t row) {
  return state.BoxRows[static_cast<std::size_t>(row)][col * 3 + 2];
}

}  // namespace

std::int32_t SkyLevel(const TrackerState& state) {
  std::array<std::int32_t, 256> counts{};
  for (std::int32_t r = 0; r < state.BoxSize; ++r)
    for (std::int32_t c = 0; c < state.BoxSize; ++c) ++counts[static_cast<std::size_t>(RedAt(state, c, r))];
  const std::int32_t half = state.BoxSize * state.BoxSize / 2;
  std::int32_t seen = 0;
  for (std::int32_t v = 0; v < 256; ++v) {
    seen += counts[static_cast<std::size_t>(v)];
    // With a box of 5 there are 25 pixels and half is 12, so the level that brings the count to 13
    // is the median.
    if (seen > half) return v;
  }
  return 255;
}

BoxPoint StarCentroid(TrackerState& state, std::int32_t sky) {
  const BoxPoint peak{static_cast<double>(state.PeakCol), static_cast<double>(state.PeakRow)};
  // A pixel counts when it stands above this level; the peak itself always does, unless
  // it is no brighter than the sky.
  const double level = sky + (state.PeakValue - sky) / 2.0;
  if (state.PeakValue <= level) return peak;

  const std::int32_t side = std::max(state.BoxSize - 1, 1);
  const std::size_t area = static_cast<std::size_t>(side) * static_cast<std::size_t>(side);
  state.BlobSeen.assign(area, 0);
  state.BlobQueue.resize(area);
  std::size_t queued = 0, taken = 0;
  auto visit = [&](std::int32_t col, std::int32_t row) {
    if (col < 0 || row < 0 || col >= side || row >= side) return;
    const std::size_t at = static_cast<std::size_t>(row) * static_cast<std::size_t>(side) + col;
    if (state.BlobSeen[at] != 0 || RedAt(state, col, row) <= level) return;
    // Marked when queued, so a pixel enters once and the queue never outgrows the block.
    state.BlobSeen[at] = 1;
    state.BlobQueue[queued++] = static_cast<std::int32_t>(at);
  };
  visit(state.PeakCol, state.PeakRow);
  double weight = 0, colSum = 0, rowSum = 0;
  while (taken < queued) {
    const std::int32_t at = state.BlobQueue[taken++];
    const std::int32_t col = at % side, row = at / side;
    const double w = RedAt(state, col, row) - level;
    weight += w;
    colSum += w * col;
    rowSum += w * row;
    visit(col - 1, row);
    visit(col + 1, row);
    visit(col, row - 1);
    visit(col, row + 1);
  }
  // Nothing was queued if the peak lies outside the block; this also avoids dividing by zero.
  if (weight <= 0) return peak;
  return {colSum / weight, rowSum / weight};
}

}  // namespace orv
