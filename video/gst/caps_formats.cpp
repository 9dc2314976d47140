/*
 * Translates between GStreamer caps and frame formats in both directions. FormatsFromCaps()
 * multiplies out the pixel formats, widths and heights of each caps structure into a flat list,
 * and CapsForFormat() turns one entry back into caps. Both treat kMotionJpeg as the name for JPEG,
 * so a listed format can be handed back unchanged.
 */
#include "video/gst/caps_formats.h"

#include <algorithm>
#include <string_view>

namespace orv {
namespace {

constexpr const char* kRawVideo = "video/x-raw";
constexpr const char* kJpeg = "image/jpeg";

// The values of an int field that is fixed or a list; none for a range or a missing field.
std::vector<int> IntValues(const GstStructure* s, const char* field) {
  // The value stays the property of the structure and must not be freed here.
  const GValue* value = gst_structure_get_value(s, field);
  std::vector<int> values;
  if (value == nullptr) return values;
  if (G_VALUE_HOLDS_INT(value)) {
    values.push_back(g_value_get_int(value));
  } else if (GST_VALUE_HOLDS_LIST(value)) {
    for (guint i = 0; i < gst_value_list_get_size(value); ++i) {
      const GValue* item = gst_value_list_get_value(value, i);
      if (G_VALUE_HOLDS_INT(item)) values.push_back(g_value_get_int(item));
    }
  }
  return values;
}

std::vector<std::string> PixelFormats(const GstStructure* s) {
  // Held as a string_view so that the comparisons below look at the text; two plain pointers would
  // be compared by address.
  const std::string_view name = gst_structure_get_name(s);
  if (name == kJpeg) return {kMotionJpeg};
  if (name != kRawVideo) return {};
  const GValue* value = gst_structure_get_value(s, "format");
  std::vector<std::string> formats;
  if (value == nullptr) return formats;
  if (G_VALUE_HOLDS_STRING(value)) {
    formats.emplace_back(g_value_get_string(value));
  } else if (GST_VALUE_HOLDS_LIST(value)) {
    for (guint i = 0; i < gst_value_list_get_size(value); ++i) {
      const GValue* item = gst_value_list_get_value(value, i);
      if (G_VALUE_HOLDS_STRING(item)) formats.emplace_back(g_value_get_string(item));
    }
  }
  return formats;
}

bool SameFormat(const FrameFormat& a, const FrameFormat& b) {
  return a.width == b.width && a.height == b.height && a.pixelFormat == b.pixelFormat;
}

}  // namespace

std::vector<FrameFormat> FormatsFromCaps(const GstCaps* caps) {
  std::vector<FrameFormat> formats;
  // ANY caps carry no structures, so there is nothing to list.
  if (caps == nullptr || gst_caps_is_any(caps)) return formats;
  for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
    const GstStructure* s = gst_caps_get_structure(caps, i);
    const std::vector<int> widths = IntValues(s, "width");
    const std::vector<int> heights = IntValues(s, "height");
    // An empty list at any level makes the structure contribute nothing. Widths {640, 1280} with
    // heights {480, 720} give four sizes for each pixel format, including 640 x 720.
    for (const auto& pixelFormat : PixelFormats(s)) {
      for (int width : widths) {
        for (int height : heights) {
          if (width <= 0 || height <= 0) continue;
          FrameFormat format{width, height, pixelFormat};
          // Structures that differ only in another field, such as the frame rate, yield the same
          // format again; the first one keeps its place in the order.
          if (std::none_of(formats.begin(), formats.end(),
                           [&](const FrameFormat& f) { return SameFormat(f, format); })) {
            formats.push_back(std::move(format));
          }
        }
      }
    }
  }
  return formats;
}

GstCaps* CapsForFormat(const FrameFormat& format) {
  // JPEG caps have no format field: the media type alone names the encoding.
  if (format.pixelFormat == kMotionJpeg) {
    return gst_caps_new_simple(kJpeg, "width", G_TYPE_INT, format.width, "height", G_TYPE_INT, format.height,
                               nullptr);
  }
  return gst_caps_new_simple(kRawVideo, "format", G_TYPE_STRING, format.pixelFormat.c_str(), "width",
                             G_TYPE_INT, format.width, "height", G_TYPE_INT, format.height, nullptr);
}

}  // namespace orv
