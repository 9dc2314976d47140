#pragma once
// Between the camera's GStreamer caps and the frame formats the operator picks from.

#include <gst/gst.h>

#include <string>
#include <vector>

#include "core/ports/frame_source.h"

namespace orv {

// The name the format list uses for motion-JPEG frames (GStreamer's image/jpeg).
inline constexpr const char* kMotionJpeg = "MJPG";

// Every fixed frame size and pixel format that `caps` offers, once each, in the camera's
// order. Raw formats keep GStreamer's names ("YUY2", "GRAY8"); image/jpeg is "MJPG". Sizes
// given only as ranges, and compressed formats other than JPEG, are left out: the first
// cannot be listed and the second are not decoded here.
std::vector<FrameFormat> FormatsFromCaps(const GstCaps* caps);

// The caps that ask the camera for `format` (a new reference).
GstCaps* CapsForFormat(const FrameFormat& format);

}  // namespace orv
