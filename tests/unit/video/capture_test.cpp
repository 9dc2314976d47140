/*
 * Checks how the capture side prepares its images, takes frames from the camera and lets the
 * camera go. CaptureSetup runs first in each test: it sizes the search box and the frame from
 * PixelsX and PixelsY and opens the capture window if a camera is connected. GrabFrame then
 * replaces the frame when the camera has a new one, and does nothing without a camera or after
 * DisconnectCamera. The rig's camera counts the calls it gets, which shows whether it was asked at
 * all.
 */
#include "video/capture.h"

#include <gtest/gtest.h>

#include <ostream>

#include "video/star_search.h"
#include "video_fixture.h"

namespace orv {
namespace {

using testing::Paint;
using testing::VideoRig;

struct BoxGeometryCase {
  int pixelsY, boxSize, boxHalf;
};

std::ostream& operator<<(std::ostream& os, const BoxGeometryCase& c) { return os << "PixelsY " << c.pixelsY; }

class CaptureSetupGeometry : public ::testing::TestWithParam<BoxGeometryCase> {};

TEST_P(CaptureSetupGeometry, SizesTheBoxFromTheFrameHeight) {
  VideoRig rig(64, GetParam().pixelsY);
  CaptureSetup(rig.ctx);
  const TrackerState& s = rig.state;
  EXPECT_EQ(s.BoxSize, GetParam().boxSize);
  EXPECT_EQ(s.BoxHalf, GetParam().boxHalf);
  ASSERT_EQ(s.BoxBitmap.width, s.BoxSize);
  ASSERT_EQ(s.BoxBitmap.height, s.BoxSize);
  ASSERT_EQ(s.BoxRows.size(), static_cast<std::size_t>(s.BoxSize));
  // The row table must match the bitmap just made, so it has to be filled after the bitmap gets
  // its size.
  for (int r = 0; r < s.BoxSize; ++r) EXPECT_EQ(s.BoxRows[r], s.BoxBitmap.row(r)) << r;
}

// The expected half is a twentieth of the height, cut to a whole number, and the size is twice
// that plus one, so the box always has a middle pixel. 239 rows give 11 and 23. Heights of zero or
// less give a single pixel.
INSTANTIATE_TEST_SUITE_P(Heights, CaptureSetupGeometry,
                         ::testing::Values(BoxGeometryCase{240, 25, 12}, BoxGeometryCase{239, 23, 11},
                                           BoxGeometryCase{19, 1, 0}, BoxGeometryCase{1999, 199, 99},
                                           BoxGeometryCase{2400, 241, 120},  // beyond 200 rows
                                           BoxGeometryCase{0, 1, 0}, BoxGeometryCase{-40, 1, 0},
                                           BoxGeometryCase{1'000'000, 819, 409}));  // held at 8192 rows

TEST(CaptureSetup, MakesABlackStartUpFrameOfTheParameterSize) {
  VideoRig rig(320, 240);
  // A small grey frame is put in first, so a size or a byte left over from it would show.
  rig.state.FrameBitmap = Image(8, 8);
  rig.state.FrameBitmap.pixels.assign(rig.state.FrameBitmap.pixels.size(), 77);
  CaptureSetup(rig.ctx);
  EXPECT_EQ(rig.state.FrameBitmap.width, 320);
  EXPECT_EQ(rig.state.FrameBitmap.height, 240);
  ASSERT_EQ(rig.state.FrameBitmap.pixels.size(), 320u * 240u * 3u);
  for (std::uint8_t byte : rig.state.FrameBitmap.pixels) ASSERT_EQ(byte, 0);
}

struct OddSizeCase {
  int pixelsX, pixelsY, width, height;
};

class CaptureSetupOddSizes : public ::testing::TestWithParam<OddSizeCase> {};

TEST_P(CaptureSetupOddSizes, MakesImagesOfASaneSizeAndSaysSo) {
  const OddSizeCase& c = GetParam();
  VideoRig rig(c.pixelsX, c.pixelsY);
  CaptureSetup(rig.ctx);
  EXPECT_EQ(rig.state.FrameBitmap.width, c.width);
  EXPECT_EQ(rig.state.FrameBitmap.height, c.height);
  EXPECT_EQ(rig.state.FrameBitmap.pixels.size(), static_cast<std::size_t>(c.width) * c.height * 3);
  ASSERT_EQ(rig.display.logLines.size(), 1u);
  // The one log line must name the size that was refused: the width if it is negative, otherwise
  // the height.
  EXPECT_NE(rig.display.logLines[0].find(std::to_string(c.pixelsX < 0 ? c.pixelsX : c.pixelsY)),
            std::string::npos)
      << rig.display.logLines[0];
}

// Negative sizes become 0 and heights stop at 8192, while the other side keeps its value. A side
// of 0 gives an image without pixels.
INSTANTIATE_TEST_SUITE_P(Sizes, CaptureSetupOddSizes,
                         ::testing::Values(OddSizeCase{-320, 240, 0, 240},
                                           OddSizeCase{64, 1'000'000, 64, 8192}, OddSizeCase{64, -5, 64, 0}));

TEST(CaptureSetup, UsualSizesLeaveNoNote) {
  VideoRig rig(1280, 960);
  CaptureSetup(rig.ctx);
  EXPECT_TRUE(rig.display.logLines.empty());
}

TEST(CaptureSetup, CaptureWindowIsOpenOnlyWithAConnectedCamera) {
  for (bool connected : {true, false}) {
    VideoRig rig;
    rig.camera.isConnected = connected;
    CaptureSetup(rig.ctx);
    // A CaptureWindow of 0 means that no window is open.
    EXPECT_EQ(rig.state.CaptureWindow != 0, connected);
  }
}

TEST(CaptureSetup, TallFramesBeyond2000RowsAreSearched) {
  VideoRig rig(300, 2400);
  CaptureSetup(rig.ctx);
  // Painted after CaptureSetup, which replaces the frame and would wipe the star. setfield then
  // moves the search to the spot before AnalyseFrame looks there.
  Paint(rig.state.FrameBitmap, 150, 2300, 240);
  setfield(rig.ctx, 150, 2300);
  AnalyseFrame(rig.ctx);
  EXPECT_TRUE(rig.state.StarLocked);
  EXPECT_EQ(rig.state.StarX, 150);
  EXPECT_EQ(rig.state.StarY, 2300);
}

// A frame of one value can be told apart from the black start-up frame by its first byte.
Image Filled(int w, int h, std::uint8_t value) {
  Image image(w, h);
  image.pixels.assign(image.pixels.size(), value);
  return image;
}

TEST(GrabFrame, TakesTheCamerasNewFrameWhole) {
  VideoRig rig;
  CaptureSetup(rig.ctx);
  rig.camera.queued.push_back(Filled(640, 480, 9));
  GrabFrame(rig.ctx);
  // The new frame brings its own size with it, whatever size the setup gave the old one.
  EXPECT_EQ(rig.state.FrameBitmap.width, 640);
  EXPECT_EQ(rig.state.FrameBitmap.height, 480);
  EXPECT_EQ(rig.state.FrameBitmap.pixels[0], 9);
}

TEST(GrabFrame, KeepsTheOldFrameWhenNoNewOneCame) {
  VideoRig rig;
  CaptureSetup(rig.ctx);
  rig.camera.queued.push_back(Filled(320, 240, 9));
  GrabFrame(rig.ctx);
  GrabFrame(rig.ctx);
  // Only one image was queued. The camera is asked both times, and the second, empty answer leaves
  // the first image in place.
  EXPECT_EQ(rig.camera.grabs, 2);
  EXPECT_EQ(rig.state.FrameBitmap.pixels[0], 9);
}

TEST(GrabFrame, WithoutACameraNeitherAsksNorTouchesTheFrame) {
  VideoRig rig;
  rig.camera.isConnected = false;
  CaptureSetup(rig.ctx);
  // An image is waiting, so a black frame afterwards proves that it was not taken.
  rig.camera.queued.push_back(Filled(320, 240, 9));
  GrabFrame(rig.ctx);
  EXPECT_EQ(rig.camera.grabs, 0);
  EXPECT_EQ(rig.state.FrameBitmap.pixels[0], 0);
}

TEST(DisconnectCamera, LetsGoOnceAndNothingIsGrabbedAfter) {
  VideoRig rig;
  CaptureSetup(rig.ctx);
  DisconnectCamera(rig.ctx);
  DisconnectCamera(rig.ctx);
  // The second call finds the camera already gone and does not reach it.
  EXPECT_EQ(rig.camera.disconnects, 1);
  GrabFrame(rig.ctx);
  EXPECT_EQ(rig.camera.grabs, 0);
}

TEST(DisconnectCamera, DoesNothingWithoutACamera) {
  VideoRig rig;
  rig.camera.isConnected = false;
  CaptureSetup(rig.ctx);
  DisconnectCamera(rig.ctx);
  EXPECT_EQ(rig.camera.disconnects, 0);
}

}  // namespace
}  // namespace orv
