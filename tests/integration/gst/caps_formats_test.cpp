/*
 * Checks the translation between GStreamer caps and the formats an operator picks from, in both
 * directions. Listed flattens the formats found in a caps text into one string, so that a table of
 * cases compares sizes, pixel formats and order at once. The last test takes a format to caps and
 * back and must land on the same one.
 */
#include "video/gst/caps_formats.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

std::string Listed(const char* capsText) {
  GstCaps* caps = gst_caps_from_string(capsText);
  EXPECT_NE(caps, nullptr) << capsText;
  std::string text;
  for (const auto& f : FormatsFromCaps(caps)) {
    text += std::to_string(f.width) + "x" + std::to_string(f.height) + " " + f.pixelFormat + ";";
  }
  // The formats are copied into `text` by now, and the caps are still the caller's to release.
  if (caps != nullptr) gst_caps_unref(caps);
  return text;
}

struct CapsCase {
  const char* caps;
  const char* listed;
};

class FormatsFromCapsTest : public ::testing::TestWithParam<CapsCase> {};

// Lists multiply out with the width outermost: widths 640, 320 and heights 480, 240 give 640x480,
// 640x240, 320x480, 320x240. A range fixes no size and so lists nothing, as does raw video without
// a format.
TEST_P(FormatsFromCapsTest, ListsEachFixedSizeAndFormatOnce) {
  EXPECT_EQ(Listed(GetParam().caps), GetParam().listed) << GetParam().caps;
}

INSTANTIATE_TEST_SUITE_P(
    Caps, FormatsFromCapsTest,
    ::testing::Values(
        CapsCase{"video/x-raw,format=YUY2,width=640,height=480; image/jpeg,width=1280,height=720",
                 "640x480 YUY2;1280x720 MJPG;"},
        CapsCase{"video/x-raw,format=(string){YUY2,GRAY8},width=320,height=240",
                 "320x240 YUY2;320x240 GRAY8;"},
        CapsCase{"video/x-raw,format=YUY2,width=(int){640,320},height=(int){480,240}",
                 "640x480 YUY2;640x240 YUY2;320x480 YUY2;320x240 YUY2;"},
        // A camera lists every frame rate apart; the operator picks a size and format once.
        CapsCase{"video/x-raw,format=YUY2,width=640,height=480,framerate=30/1;"
                 "video/x-raw,format=YUY2,width=640,height=480,framerate=15/1",
                 "640x480 YUY2;"},
        CapsCase{"video/x-raw,format=I420,width=[1,4096],height=[1,4096]", ""},
        CapsCase{"video/x-h264,width=640,height=480; video/x-raw,width=640,height=480", ""},
        CapsCase{"ANY", ""}, CapsCase{"EMPTY", ""}));

TEST(CapsForFormat, AsksForExactlyThePickedFormat) {
  for (const FrameFormat& format : {FrameFormat{640, 480, "YUY2"}, FrameFormat{1280, 720, kMotionJpeg}}) {
    GstCaps* caps = CapsForFormat(format);
    const auto listed = FormatsFromCaps(caps);
    gst_caps_unref(caps);
    // More than one entry would leave the source free to settle on another format.
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].width, format.width);
    EXPECT_EQ(listed[0].height, format.height);
    EXPECT_EQ(listed[0].pixelFormat, format.pixelFormat);
  }
}

}  // namespace
}  // namespace orv
