#pragma once
// A 24-bit picture: three bytes a pixel in the order blue, green, red, rows top to bottom
// with no padding.

#include <cstdint>
#include <vector>

namespace orv {

struct Image {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> pixels;

  Image() = default;
  Image(std::int32_t w, std::int32_t h)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 3, 0) {}

  std::int32_t stride() const { return width * 3; }
  std::uint8_t* row(std::int32_t y) { return pixels.data() + static_cast<std::size_t>(y) * stride(); }
  const std::uint8_t* row(std::int32_t y) const {
    return pixels.data() + static_cast<std::size_t>(y) * stride();
  }
  bool empty() const { return width <= 0 || height <= 0; }
};

}  // namespace orv
