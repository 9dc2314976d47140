#pragma once
// Frames come from cameras and from edited parameters, so their stated size is checked
// against the bytes they really hold before anything reads or writes a pixel.

#include <cstddef>

#include "core/image.h"

namespace orv {

inline bool HoldsPixels(const Image& image) {
  return image.width > 0 && image.height > 0 &&
         image.pixels.size() >=
             static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3;
}

}  // namespace orv
