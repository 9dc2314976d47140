/*
 * Draws hollow rectangles straight into a picture. DrawMarks() turns the tracker state into two
 * rectangles, DrawOutline() splits each into two rows and two columns, and these are clipped to
 * the image before any pixel is written. The box is drawn second and so covers the boresight where
 * they cross.
 */
#include "video/frame_marks.h"

#include <algorithm>

#include "video/image_bounds.h"

namespace orv {

namespace {

// Does no bounds check: x and y must already lie inside the image, which the clipping in DrawRow()
// and DrawColumn() ensures.
void PutPixel(Image& image, std::int64_t x, std::int64_t y, Rgb colour) {
  std::uint8_t* p = image.row(static_cast<std::int32_t>(y)) + x * 3;
  p[0] = colour.b;
  p[1] = colour.g;
  p[2] = colour.r;
}

void DrawRow(Image& image, std::int64_t y, std::int64_t left, std::int64_t right, Rgb colour) {
  if (y < 0 || y >= image.height) return;
  // Columns -1 to 24 become 0 to 24. A span wholly outside ends up with from above to, and the
  // loop draws nothing.
  const std::int64_t from = std::max<std::int64_t>(left, 0);
  const std::int64_t to = std::min<std::int64_t>(right, image.width - 1);
  for (std::int64_t x = from; x <= to; ++x) PutPixel(image, x, y, colour);
}

void DrawColumn(Image& image, std::int64_t x, std::int64_t top, std::int64_t bottom, Rgb colour) {
  if (x < 0 || x >= image.width) return;
  const std::int64_t from = std::max<std::int64_t>(top, 0);
  const std::int64_t to = std::min<std::int64_t>(bottom, image.height - 1);
  for (std::int64_t y = from; y <= to; ++y) PutPixel(image, x, y, colour);
}

}  // namespace

void DrawOutline(Image& image, std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                 Rgb colour) {
  if (!HoldsPixels(image)) return;
  DrawRow(image, top, left, right, colour);
  DrawRow(image, bottom, left, right, colour);
  DrawColumn(image, left, top, bottom, colour);
  DrawColumn(image, right, top, bottom, colour);
}

void DrawMarks(const TrackerState& state, Image& picture) {
  constexpr Rgb kBoresightColour{0, 255, 0};
  constexpr Rgb kBoxColour{200, 0, 0};
  // Widened before the margins are added, so that an extreme position cannot overflow.
  const std::int64_t refRA = state.RefRA, refDec = state.RefDec;
  // Ten columns by eight rows: a boresight at (160, 120) gets edges on columns 155 and 164 and
  // rows 116 and 123.
  DrawOutline(picture, refRA - 5, refDec - 4, refRA + 4, refDec + 3, kBoresightColour);
  const std::int64_t left = state.BoxLeft, top = state.BoxTop, size = state.BoxSize;
  DrawOutline(picture, left - 1, top - 1, left + size - 1, top + size - 1, kBoxColour);
}

}  // namespace orv
