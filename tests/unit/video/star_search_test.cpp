#include "video/star_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "pass/pass_tables.h"
#include "pass/path_file.h"
#include "video/capture.h"
#include "video_fixture.h"

namespace orv {
namespace {

using testing::Green;
using testing::Paint;
using testing::Red;
using testing::VideoRig;

struct Spot {
  int dx, dy;  // from the box origin
  std::uint8_t red;
  std::uint8_t other = 0;
};

struct PeakCase {
  const char* name;
  std::vector<Spot> spots;
  int fill;  // every frame pixel, before the spots
  const char* threshold;
  int peakCol, peakRow, peakValue;
  const char* ratio;
  bool locked;
};

std::ostream& operator<<(std::ostream& os, const PeakCase& c) { return os << c.name; }

class PeakSearch : public ::testing::TestWithParam<PeakCase> {};

TEST_P(PeakSearch, FindsPeakRatioAndLock) {
  const PeakCase& c = GetParam();
  VideoRig rig;
  CaptureSetup(rig.ctx);
  rig.state.BoxLeft = 100;
  rig.state.BoxTop = 80;
  Image& frame = rig.state.FrameBitmap;
  frame.pixels.assign(frame.pixels.size(), static_cast<std::uint8_t>(c.fill));
  for (const Spot& s : c.spots) Paint(frame, 100 + s.dx, 80 + s.dy, s.red, s.other);
  rig.display.setText(Control::Threshold, c.threshold);

  AnalyseFrame(rig.ctx);

  EXPECT_EQ(rig.state.PeakCol, c.peakCol);
  EXPECT_EQ(rig.state.PeakRow, c.peakRow);
  EXPECT_EQ(rig.state.PeakValue, c.peakValue);
  EXPECT_EQ(rig.display.caption(Control::Intensity), std::to_string(c.peakValue));
  EXPECT_EQ(rig.display.caption(Control::Ratio), c.ratio);
  EXPECT_EQ(rig.state.StarLocked, c.locked);
  EXPECT_EQ(rig.state.StarX, 100 + c.peakCol);
  EXPECT_EQ(rig.state.StarY, 80 + c.peakRow);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, PeakSearch,
    ::testing::Values(
        PeakCase{"AllZero", {}, 0, "1.5", 12, 12, 0, "0.00", false},
        PeakCase{"AllZeroNegativeThreshold", {}, 0, "-0.5", 12, 12, 0, "0.00", true},
        PeakCase{"AllZeroZeroThreshold", {}, 0, "0", 12, 12, 0, "0.00", true},
        PeakCase{"Uniform100", {}, 100, "1.5", 0, 0, 100, "1.00", false},
        PeakCase{"Uniform100ThresholdOne", {}, 100, "1", 0, 0, 100, "1.00", true},
        PeakCase{"Uniform100ThresholdOnePointZero", {}, 100, "1.0", 0, 0, 100, "1.00", true},
        PeakCase{"EqualPeaksUpperRowWins", {{5, 10, 200}, {3, 11, 200}}, 0, "1.5", 5, 10, 200, "20.00", true},
        PeakCase{"EqualPeaksLeftWins", {{7, 4, 150}, {2, 4, 150}}, 0, "1.5", 2, 4, 150, "15.00", true},
        PeakCase{"OnlyRedCounts", {{3, 3, 0, 255}, {9, 9, 40}}, 0, "1.5", 9, 9, 40, "4.00", true},
        PeakCase{"WeakStarOverSky", {{6, 6, 60}}, 50, "1.5", 6, 6, 60, "1.20", false},
        PeakCase{"WeakStarOverSkyLowThreshold", {{6, 6, 60}}, 50, " 1.15", 6, 6, 60, "1.20", true},
        PeakCase{"UnreadableThresholdIsOnePointOne", {{6, 6, 60}}, 50, "1.5 ", 6, 6, 60, "1.20", true},
        // The last column and row of the block are doubled onto the box image's last ones.
        PeakCase{"StarOnLastColumn", {{23, 5, 90}}, 0, "1.5", 23, 5, 90, "9.00", true},
        PeakCase{"StarOnLastRow", {{4, 23, 90}}, 0, "1.5", 4, 23, 90, "9.00", true},
        PeakCase{"JustOutsideTheBlockIsNotSearched",
                 {{24, 5, 90}, {5, 24, 90}},
                 0,
                 "1.5",
                 12,
                 12,
                 0,
                 "0.00",
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// A locked star is followed from frame to frame to its exact pixel as far as it can move
// in one frame; a star seen farther away is not it, and the lock is lost where it was.
struct MoveCase {
  int dx, dy;
  bool followed;
};

std::ostream& operator<<(std::ostream& os, const MoveCase& c) { return os << "move " << c.dx << "," << c.dy; }

class Following : public ::testing::TestWithParam<MoveCase> {};

// Picks and locks a one-pixel star of brightness `red` at (150, 100); the picture it was
// found in.
Image LockAt150And100(VideoRig& rig, std::uint8_t red) {
  CaptureSetup(rig.ctx);
  setfield(rig.ctx, 150, 100);
  Image first(320, 240);
  Paint(first, 150, 100, red);
  rig.state.FrameBitmap = first;
  AnalyseFrame(rig.ctx);
  EXPECT_TRUE(rig.state.StarLocked);
  EXPECT_EQ(rig.state.StarX, 150);
  EXPECT_EQ(rig.state.StarY, 100);
  return first;
}

TEST_P(Following, TracksTheStarToItsPixel) {
  const MoveCase& c = GetParam();
  VideoRig rig;
  LockAt150And100(rig, 220);
  ASSERT_FALSE(::testing::Test::HasFailure());

  Image moved(320, 240);
  Paint(moved, 150 + c.dx, 100 + c.dy, 220);
  rig.state.FrameBitmap = moved;
  AnalyseFrame(rig.ctx);
  EXPECT_EQ(rig.state.StarLocked, c.followed);
  EXPECT_EQ(rig.state.StarX, c.followed ? 150 + c.dx : 150);
  EXPECT_EQ(rig.state.StarY, c.followed ? 100 + c.dy : 100);
  // The box searched around the last star, locked or not.
  EXPECT_EQ(rig.state.BoxLeft, 150 - 11);
  EXPECT_EQ(rig.state.BoxTop, 100 - 11);
}

INSTANTIATE_TEST_SUITE_P(Moves, Following,
                         ::testing::Values(MoveCase{0, 0, true}, MoveCase{3, -2, true}, MoveCase{-3, 3, true},
                                           MoveCase{4, 0, false}, MoveCase{0, -4, false},
                                           MoveCase{-11, -11, false}, MoveCase{12, 12, false},
                                           MoveCase{1, 12, false}, MoveCase{13, 0, false}));

// Frames of a followed satellite that drifts one pixel a frame to the right, with a
// brighter field star beside its path from the second frame on; from `goneFrom` on the
// satellite is not in the picture, and from `backFrom` on it is again.
struct FieldStarCase {
  const char* name;
  int starDx, starDy;  // the field star, from the satellite's first position
  int goneFrom, backFrom;
  std::vector<bool> locked;  // frame by frame
};

std::ostream& operator<<(std::ostream& os, const FieldStarCase& c) { return os << c.name; }

class FieldStar : public ::testing::TestWithParam<FieldStarCase> {};

TEST_P(FieldStar, DoesNotTakeTheLockFromTheSatellite) {
  const FieldStarCase& c = GetParam();
  VideoRig rig;
  CaptureSetup(rig.ctx);
  rig.state.AutoGuide = true;
  rig.state.MountType = 'P';
  setfield(rig.ctx, 150, 100);
  int lastSeen = 150;
  for (std::size_t frame = 0; frame < c.locked.size(); ++frame) {
    const int f = static_cast<int>(frame);
    const bool gone = f >= c.goneFrom && f < c.backFrom;
    Image picture(320, 240);
    if (!gone) Paint(picture, 150 + f, 100, 120);
    if (f > 0) Paint(picture, 150 + c.starDx, 100 + c.starDy, 250);  // after the satellite was taken
    rig.state.FrameBitmap = picture;
    AnalyseFrame(rig.ctx);
    ASSERT_EQ(rig.state.StarLocked, c.locked[frame]) << "frame " << frame;
    if (!gone) lastSeen = 150 + f;
    // Locked or lost, the position is the satellite's: where it is, or where it was seen.
    EXPECT_EQ(rig.state.StarX, lastSeen) << "frame " << frame;
    EXPECT_EQ(rig.state.StarY, 100) << "frame " << frame;
    if (!rig.state.StarLocked) {
      EXPECT_EQ(rig.state.ErrRA, 0.0) << "frame " << frame;
      EXPECT_EQ(rig.state.ErrDec, 0.0) << "frame " << frame;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Passes, FieldStar,
    ::testing::Values(
        FieldStarCase{"EntersTheBox", 14, 3, 99, 99, {true, true, true, true, true, true, true}},
        FieldStarCase{"CloseBeside", 5, -4, 99, 99, {true, true, true, true, true}},
        // Within a frame's move of the satellite: the nearer object is followed, not the brighter.
        FieldStarCase{"WithinAFrameMove", 3, 2, 99, 99, {true, true, true, true, true, true}},
        FieldStarCase{"SatelliteFadesBriefly", 8, 0, 2, 4, {true, true, false, false, true, true}},
        FieldStarCase{"SatelliteGone", -6, 6, 1, 99, {true, false, false, false, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

// A brighter streak whose light joins the followed satellite's pulls the centre of light
// farther than the satellite can move in a frame: that is a lost lock, not the satellite.
TEST(FollowedStar, ACentreThatJumpsIsALostLock) {
  VideoRig rig;
  const Image first = LockAt150And100(rig, 120);
  ASSERT_FALSE(::testing::Test::HasFailure());

  Image joined(320, 240);
  Paint(joined, 150, 100, 120);
  for (int x = 151; x <= 159; ++x) Paint(joined, x, 100, 250);
  rig.state.FrameBitmap = joined;
  AnalyseFrame(rig.ctx);
  EXPECT_FALSE(rig.state.StarLocked);
  EXPECT_EQ(rig.state.StarX, 150);
  EXPECT_EQ(rig.state.StarY, 100);

  rig.state.FrameBitmap = first;
  AnalyseFrame(rig.ctx);
  EXPECT_TRUE(rig.state.StarLocked);
  EXPECT_EQ(rig.state.StarX, 150);
}

// A satellite pulled towards the boresight gathers speed in the picture: when it is not
// where it was, it is looked for where its last step takes it, so steps beyond three
// pixels are followed once it is under way, and so is its stop; a leap from both is not.
TEST(FollowedStar, IsLookedForWhereItWasThenWhereItsLastStepTakesIt) {
  VideoRig rig;
  LockAt150And100(rig, 120);
  ASSERT_FALSE(::testing::Test::HasFailure());
  const struct {
    int x, y;
    bool locked;
  } frames[] = {{152, 101, true}, {155, 103, true}, {159, 106, true}, {164, 110, true},
                {170, 115, true}, {171, 116, true}, {180, 116, false}};
  for (const auto& f : frames) {
    Image picture(320, 240);
    Paint(picture, f.x, f.y, 120);
    rig.state.FrameBitmap = picture;
    AnalyseFrame(rig.ctx);
    ASSERT_EQ(rig.state.StarLocked, f.locked) << f.x;
    EXPECT_EQ(rig.state.StarX, f.locked ? f.x : 171);
  }
}

// A brighter star streaming past a held satellite, its light joined to the satellite's
// for a frame, does not carry the lock away: the satellite is still found where it was.
TEST(FollowedStar, AStarStreamingPastDoesNotCarryTheLockAway) {
  VideoRig rig;
  LockAt150And100(rig, 120);
  ASSERT_FALSE(::testing::Test::HasFailure());
  for (int frame = 1; frame <= 6; ++frame) {
    Image picture(320, 240);
    Paint(picture, 150, 100, 120);
    Paint(picture, 145 + 3 * frame, 100, 250);  // beside the satellite at frame 2
    rig.state.FrameBitmap = picture;
    AnalyseFrame(rig.ctx);
    // Where their light runs together the satellite is lost for the frame, not exchanged.
    ASSERT_EQ(rig.state.StarLocked, frame != 2) << frame;
    EXPECT_EQ(rig.state.StarX, 150) << frame;
    EXPECT_EQ(rig.state.StarY, 100) << frame;
  }
}

// A satellite smeared for a frame (a lurch of the mount) dims below half its brightness:
// lost for that frame, and taken again where it was while it stays dim; a star more than
// twice as bright beside it is not taken meanwhile.
TEST(FollowedStar, ADimmedSatelliteIsTakenAgainAndABrighterStarIsNot) {
  VideoRig rig;
  LockAt150And100(rig, 120);
  ASSERT_FALSE(::testing::Test::HasFailure());
  const struct {
    int satellite;  // its brightness at (151, 100)
    bool locked;
  } frames[] = {{50, false}, {50, true}, {120, true}};
  for (const auto& f : frames) {
    Image picture(320, 240);
    Paint(picture, 151, 100, static_cast<std::uint8_t>(f.satellite));
    Paint(picture, 152, 103, 250);
    rig.state.FrameBitmap = picture;
    AnalyseFrame(rig.ctx);
    ASSERT_EQ(rig.state.StarLocked, f.locked) << f.satellite;
    EXPECT_EQ(rig.state.StarX, f.locked ? 151 : 150);
    EXPECT_EQ(rig.state.StarY, 100);
  }
}

// A speck of the sky's noise nearer to the held satellite's last position than the
// satellite has moved is not taken for it: a candidate must stand half as bright.
TEST(FollowedStar, AFaintSpeckNearerIsNotTheStar) {
  VideoRig rig;
  LockAt150And100(rig, 120);
  ASSERT_FALSE(::testing::Test::HasFailure());
  Image next(320, 240);
  Paint(next, 152, 100, 120);
  Paint(next, 150, 101, 40);
  rig.state.FrameBitmap = next;
  AnalyseFrame(rig.ctx);
  EXPECT_TRUE(rig.state.StarLocked);
  EXPECT_EQ(rig.state.StarX, 152);
  EXPECT_EQ(rig.state.StarY, 100);
}

// A star drawn as the camera would see it: a round spot of light centred between pixels,
// over a sky of its own level. Its centre is the reference the search must find.
struct Blob {
  double x, y;
  double amplitude;
  double sigma;   // a Gaussian spot; 0 for a flat disc
  double radius;  // the flat disc's
};

void Draw(Image& picture, const Blob& b) {
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const double d2 = (x - b.x) * (x - b.x) + (y - b.y) * (y - b.y);
      const double light = b.sigma > 0 ? b.amplitude * std::exp(-d2 / (2 * b.sigma * b.sigma))
                                       : (d2 <= b.radius * b.radius ? b.amplitude : 0.0);
      std::uint8_t* p = picture.row(y) + x * 3 + 2;
      *p = static_cast<std::uint8_t>(std::min(255.0, std::round(*p + light)));
    }
  }
}

struct CentreCase {
  const char* name;
  int sky;
  std::vector<Blob> blobs;  // the first is the star picked
  double tolerance;
};

std::ostream& operator<<(std::ostream& os, const CentreCase& c) { return os << c.name; }

class StarCentre : public ::testing::TestWithParam<CentreCase> {};

TEST_P(StarCentre, IsTheCentreOfItsLight) {
  const CentreCase& c = GetParam();
  VideoRig rig;
  CaptureSetup(rig.ctx);
  Image picture(320, 240);
  picture.pixels.assign(picture.pixels.size(), static_cast<std::uint8_t>(c.sky));
  for (const Blob& b : c.blobs) Draw(picture, b);
  const Blob& star = c.blobs.front();
  setfield(rig.ctx, static_cast<int>(star.x), static_cast<int>(star.y));
  for (int frame = 0; frame < 3; ++frame) {
    rig.state.FrameBitmap = picture;
    AnalyseFrame(rig.ctx);
    ASSERT_TRUE(rig.state.StarLocked) << frame;
    EXPECT_NEAR(rig.state.StarX, star.x, c.tolerance) << frame;
    EXPECT_NEAR(rig.state.StarY, star.y, c.tolerance) << frame;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Spots, StarCentre,
    ::testing::Values(
        // Saturated: every pixel of the disc is 255, the first of them its top.
        CentreCase{"SaturatedDisc", 0, {{150, 100, 255, 0, 5}}, 1e-9},
        CentreCase{"SaturatedDiscBetweenPixels", 20, {{150.5, 100.5, 255, 0, 5}}, 1e-9},
        CentreCase{"GaussianOffCentre", 30, {{150.3, 100.7, 180, 1.2, 0}}, 0.1},
        CentreCase{"GaussianOtherWay", 30, {{140.8, 90.2, 180, 1.5, 0}}, 0.1},
        CentreCase{"FaintGaussian", 40, {{120.6, 130.4, 40, 1.0, 0}}, 0.1},
        // A fainter star four pixels off shares the box, not the centre.
        CentreCase{"FainterNeighbour", 30, {{150.3, 100.7, 180, 1.0, 0}, {155, 101, 60, 1.0, 0}}, 0.1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StarSearch, UnlockedBoxStaysWhereItWas) {
  VideoRig rig;
  CaptureSetup(rig.ctx);
  rig.state.BoxLeft = 40;
  rig.state.BoxTop = 30;
  rig.state.StarX = 200;
  rig.state.StarY = 200;
  for (int frame = 0; frame < 3; ++frame) {
    rig.state.FrameBitmap = Image(320, 240);
    AnalyseFrame(rig.ctx);
    EXPECT_EQ(rig.state.BoxLeft, 40);
    EXPECT_EQ(rig.state.BoxTop, 30);
  }
}

TEST(StarSearch, LockedStarNearTheLeftEdgeDrawsTheBoxThereAndSearchesInside) {
  VideoRig rig;
  CaptureSetup(rig.ctx);
  setfield(rig.ctx, 5, 120);
  Paint(rig.state.FrameBitmap, 5, 120, 150);
  AnalyseFrame(rig.ctx);
  // The mark goes where the box was placed, column -6, before it is clamped to column 0:
  // its right edge is column -6 + 24.
  const Image& shown = rig.display.lastFrame;
  EXPECT_EQ(Red(shown, 18, 120), 200);
  EXPECT_EQ(Red(shown, 19, 120), 0);
  EXPECT_EQ(rig.state.BoxLeft, 0);
  EXPECT_EQ(rig.state.BoxTop, 109);
  // The mark is only on the picture shown: the search finds the fainter star.
  EXPECT_EQ(rig.state.PeakValue, 150);
  EXPECT_EQ(rig.state.StarX, 5);
}

// A star fainter than the box mark, anywhere in the frame, its edges and the boresight
// mark's outline included, is found at its pixel.
struct PlaceCase {
  int x, y;
};

std::ostream& operator<<(std::ostream& os, const PlaceCase& c) { return os << "star " << c.x << "," << c.y; }

class StarAnywhere : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(StarAnywhere, IsFoundWhereTheCameraSawIt) {
  const PlaceCase& c = GetParam();
  VideoRig rig;  // 320 x 240, boresight mark on columns 155..164, rows 116..123
  CaptureSetup(rig.ctx);
  Paint(rig.state.FrameBitmap, c.x, c.y, 150);
  setfield(rig.ctx, c.x, c.y);
  for (int frame = 0; frame < 3; ++frame) {
    AnalyseFrame(rig.ctx);
    ASSERT_TRUE(rig.state.StarLocked) << frame;
    EXPECT_EQ(rig.state.PeakValue, 150) << frame;
    EXPECT_EQ(rig.state.StarX, c.x) << frame;
    EXPECT_EQ(rig.state.StarY, c.y) << frame;
  }
}

INSTANTIATE_TEST_SUITE_P(Places, StarAnywhere,
                         ::testing::Values(PlaceCase{0, 120}, PlaceCase{319, 120}, PlaceCase{317, 60},
                                           PlaceCase{160, 0}, PlaceCase{160, 239}, PlaceCase{0, 0},
                                           PlaceCase{319, 239}, PlaceCase{5, 120}, PlaceCase{155, 120},
                                           PlaceCase{164, 123}, PlaceCase{100, 100}));

TEST(StarSearch, TheSearchedPictureKeepsNoMarks) {
  VideoRig rig;
  CaptureSetup(rig.ctx);
  Paint(rig.state.FrameBitmap, 60, 70, 90);
  const Image picture = rig.state.FrameBitmap;
  setfield(rig.ctx, 60, 70);
  AnalyseFrame(rig.ctx);
  // No new frame came; the box moves with a click and the same picture is searched again.
  setfield(rig.ctx, 200, 150);
  AnalyseFrame(rig.ctx);
  EXPECT_EQ(rig.state.FrameBitmap.pixels, picture.pixels);
  const Image& shown = rig.display.lastFrame;
  EXPECT_EQ(Red(shown, 200 - 12, 150), 200);  // the box mark where the box is now
  EXPECT_EQ(Red(shown, 60 - 12, 70), 0);      // and none where it was
  EXPECT_EQ(Red(shown, 60, 70), 90);
}

struct ClampCase {
  int boxLeft, boxTop, pixelsX, pixelsY, left, top;
};

std::ostream& operator<<(std::ostream& os, const ClampCase& c) {
  return os << "box " << c.boxLeft << "," << c.boxTop << " in " << c.pixelsX << "x" << c.pixelsY;
}

class ClampBoxLimits : public ::testing::TestWithParam<ClampCase> {};

TEST_P(ClampBoxLimits, KeepsTheBoxInsideTheCurrentFrameSize) {
  const ClampCase& c = GetParam();
  VideoRig rig;
  CaptureSetup(rig.ctx);  // a box of 25 from 240 rows
  rig.state.PixelsX = c.pixelsX;
  rig.state.PixelsY = c.pixelsY;
  rig.state.BoxLeft = c.boxLeft;
  rig.state.BoxTop = c.boxTop;
  ClampBox(rig.state);
  EXPECT_EQ(rig.state.BoxLeft, c.left);
  EXPECT_EQ(rig.state.BoxTop, c.top);
}

INSTANTIATE_TEST_SUITE_P(Limits, ClampBoxLimits,
                         ::testing::Values(ClampCase{0, 0, 320, 240, 0, 0}, ClampCase{-6, 5, 320, 240, 0, 5},
                                           ClampCase{1, 1, 320, 240, 1, 1},
                                           ClampCase{296, 216, 320, 240, 296, 216},
                                           ClampCase{297, 217, 320, 240, 296, 216},
                                           ClampCase{INT_MAX, INT_MIN, 320, 240, 296, 0},
                                           // Edited parameters count at once.
                                           ClampCase{700, 500, 640, 480, 616, 456}));

struct ClickCase {
  int x, y;
  double starX, starY;
};

std::ostream& operator<<(std::ostream& os, const ClickCase& c) { return os << "click " << c.x << "," << c.y; }

class PickStar : public ::testing::TestWithParam<ClickCase> {};

TEST_P(PickStar, ClickPicksTheStarInsideTheFrame) {
  const ClickCase& c = GetParam();
  VideoRig rig;
  setfield(rig.ctx, c.x, c.y);
  EXPECT_TRUE(rig.state.StarLocked);
  EXPECT_EQ(rig.state.StarX, c.starX);
  EXPECT_EQ(rig.state.StarY, c.starY);
}

INSTANTIATE_TEST_SUITE_P(Clicks, PickStar,
                         ::testing::Values(ClickCase{0, 0, 1, 1}, ClickCase{700, 500, 319, 239},
                                           ClickCase{-5, 120, 1, 120}, ClickCase{160, 120, 160, 120},
                                           ClickCase{319, 239, 319, 239}, ClickCase{320, 240, 319, 239}));

TEST(PickStar, ClickClearsTheCorrectionsSums) {
  VideoRig rig;
  rig.state.AutoGuide = true;
  rig.state.DecErrSum = 0.4;  // built up on the object followed before
  rig.state.RAErrSum = -0.03;
  setfield(rig.ctx, 160, 120);
  EXPECT_EQ(rig.state.DecErrSum, 0.0);
  EXPECT_EQ(rig.state.RAErrSum, 0.0);
}

TEST(PickStarBox, ClickInTheCornerPutsTheNextBoxAtTheFirstPixel) {
  VideoRig rig;
  CaptureSetup(rig.ctx);
  setfield(rig.ctx, 0, 0);
  AnalyseFrame(rig.ctx);
  EXPECT_EQ(rig.state.BoxLeft, 0);
  EXPECT_EQ(rig.state.BoxTop, 0);
}

struct ErrorCase {
  const char* name;
  char mountType;
  bool autoGuide;
  int starX, starY;  // a bright star is painted and picked there; -1: no star
  double errRA, errDec;
  int passIndex = 1;
};

std::ostream& operator<<(std::ostream& os, const ErrorCase& c) { return os << c.name; }

// The pass tables as the path file's loader fills them: numbered from 1, with entry 0
// never holding a record.
void LoadRecords(TrackerState& state, const std::vector<std::string>& lines) {
  AllocatePassTables(state);
  state.PassIndex = 1;
  for (const std::string& line : lines) {
    state.PathLine = line;
    ASSERT_TRUE(ParsePathRecord(state).ok()) << line;
    ++state.PassIndex;
  }
}

class TrackingError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(TrackingError, IsTheStarsOffsetFromTheBoresight) {
  const ErrorCase& c = GetParam();
  VideoRig rig;  // boresight (160, 120), 2 degrees over 240 rows
  CaptureSetup(rig.ctx);
  rig.state.MountType = c.mountType;
  rig.state.AutoGuide = c.autoGuide;
  rig.state.Latitude = 40.0;
  LoadRecords(rig.state, {"06/21/05|20:15:30|000.00000|+30.00000|17.04583|+41.12500",
                          "06/21/05|20:15:31|100.00000|+60.00000|17.04600|+41.12600"});
  rig.state.PassCount = 1;  // the second record is past the end, as after a shorter reload
  rig.state.PassIndex = static_cast<std::uint16_t>(c.passIndex);
  rig.state.ErrRA = rig.state.ErrDec = 99.0;
  if (c.starX >= 0) {
    Paint(rig.state.FrameBitmap, c.starX, c.starY, 230);
    setfield(rig.ctx, c.starX, c.starY);
  } else {
    setfield(rig.ctx, 172, 114);
  }
  AnalyseFrame(rig.ctx);
  EXPECT_NEAR(rig.state.ErrRA, c.errRA, 5e-5);
  EXPECT_NEAR(rig.state.ErrDec, c.errDec, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Mounts, TrackingError,
                         ::testing::Values(ErrorCase{"Polar", 'P', true, 172, 114, 0.1, -0.05},
                                           ErrorCase{"PolarAutoOff", 'P', false, 172, 114, 0, 0},
                                           ErrorCase{"PolarNotLocked", 'P', true, -1, -1, 0, 0},
                                           ErrorCase{"AltAzAzimuthOffset", 'A', true, 172, 120, -0.0922,
                                                     0.00006},
                                           ErrorCase{"AltAzAltitudeOffset", 'A', true, 160, 108, 0, -0.1},
                                           ErrorCase{"AltAzNoPassRecord", 'A', true, 172, 120, 0, 0, 0},
                                           ErrorCase{"AltAzPastTheRecords", 'A', true, 172, 120, 0, 0, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TrackingErrorScale, NoFiniteScaleGivesNoCorrection) {
  for (char mountType : {'P', 'A'}) {
    VideoRig rig;
    CaptureSetup(rig.ctx);
    rig.state.MountType = mountType;
    rig.state.AutoGuide = true;
    LoadRecords(rig.state, {"06/21/05|20:15:30|000.00000|+30.00000|17.04583|+41.12500"});
    rig.state.PassIndex = 1;
    rig.state.PixelScale = 2.0 / 0.0;  // from a frame height of 0
    Paint(rig.state.FrameBitmap, 172, 114, 230);
    setfield(rig.ctx, 172, 114);
    AnalyseFrame(rig.ctx);
    ASSERT_TRUE(rig.state.StarLocked);
    EXPECT_EQ(rig.state.ErrRA, 0.0) << mountType;
    EXPECT_EQ(rig.state.ErrDec, 0.0) << mountType;
  }
}

struct MarkPixel {
  int x, y;
  std::uint8_t green, red;
};

TEST(Marks, BoresightAndBoxOutlinesAreDrawnOnTheShownFrame) {
  VideoRig rig;
  CaptureSetup(rig.ctx);
  rig.state.RefRA = 100;
  rig.state.RefDec = 50;
  rig.state.BoxLeft = 200;
  rig.state.BoxTop = 150;
  AnalyseFrame(rig.ctx);
  ASSERT_EQ(rig.display.framesShown, 1);
  const Image& shown = rig.display.lastFrame;
  const MarkPixel expected[] = {// boresight: columns 95..104, rows 46..53
                                {95, 46, 255, 0},
                                {104, 46, 255, 0},
                                {95, 53, 255, 0},
                                {104, 53, 255, 0},
                                {100, 46, 255, 0},
                                {95, 50, 255, 0},
                                {100, 50, 0, 0},
                                {94, 46, 0, 0},
                                {105, 46, 0, 0},
                                {95, 45, 0, 0},
                                {95, 54, 0, 0},
                                // box: columns 199..224, rows 149..174
                                {199, 149, 0, 200},
                                {224, 149, 0, 200},
                                {199, 174, 0, 200},
                                {224, 174, 0, 200},
                                {210, 174, 0, 200},
                                {200, 150, 0, 0},
                                {225, 149, 0, 0},
                                {199, 175, 0, 0},
                                {198, 160, 0, 0}};
  for (const MarkPixel& p : expected) {
    EXPECT_EQ(Green(shown, p.x, p.y), p.green) << p.x << "," << p.y;
    EXPECT_EQ(Red(shown, p.x, p.y), p.red) << p.x << "," << p.y;
  }
}

// Frames whose real size differs from the parameters, odd parameters and odd marks: the
// analysis reads box pixels outside the frame as black and never touches memory outside
// an image (the sanitizer build watches this).
struct OddCase {
  const char* name;
  int setupX, setupY;    // parameters at start-up
  int pixelsX, pixelsY;  // parameters now
  int frameW, frameH;    // the frame's real size
  int refRA, refDec;
  int pickX, pickY;          // a click before the frame
  bool shortPixels = false;  // the frame holds fewer bytes than its size says
};

std::ostream& operator<<(std::ostream& os, const OddCase& c) { return os << c.name; }

class OddFrames : public ::testing::TestWithParam<OddCase> {};

TEST_P(OddFrames, AreAnalysedSafely) {
  const OddCase& c = GetParam();
  VideoRig rig(c.setupX, c.setupY);
  CaptureSetup(rig.ctx);
  rig.state.PixelsX = c.pixelsX;
  rig.state.PixelsY = c.pixelsY;
  rig.state.RefRA = c.refRA;
  rig.state.RefDec = c.refDec;
  Image frame(c.frameW, c.frameH);
  if (c.shortPixels) frame.pixels.resize(frame.pixels.size() / 2);
  rig.state.FrameBitmap = frame;
  setfield(rig.ctx, c.pickX, c.pickY);
  for (int i = 0; i < 3; ++i) AnalyseFrame(rig.ctx);
  EXPECT_EQ(rig.display.framesShown, 3);
  EXPECT_EQ(rig.state.PeakValue, 0);
  EXPECT_FALSE(rig.state.StarLocked);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OddFrames,
    ::testing::Values(
        OddCase{"ParamsLargerThanFrame", 320, 240, 640, 480, 320, 240, 320, 240, 600, 450},
        OddCase{"FrameSmallerThanBox", 320, 240, 320, 240, 10, 10, 5, 5, 300, 200},
        OddCase{"EmptyFrame", 320, 240, 320, 240, 0, 0, 160, 120, 160, 120},
        OddCase{"ShortPixelBuffer", 320, 240, 320, 240, 320, 240, 160, 120, 160, 120, true},
        OddCase{"BoresightFarOutside", 320, 240, 320, 240, 320, 240, INT_MAX, INT_MIN, 160, 120},
        OddCase{"BoresightFarOutsideNegative", 320, 240, 320, 240, 320, 240, INT_MIN, INT_MAX, 160, 120},
        OddCase{"OnePixelFrame", 1, 1, 1, 1, 1, 1, 0, 0, 0, 0},
        OddCase{"TinyParamsBigBox", 320, 2400, 4, 4, 100, 100, 160, 120, 3, 3},
        OddCase{"ZeroParams", 320, 240, 0, 0, 10, 10, 0, 0, 50, 50}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StarSearch, CopiedStateGetsItsOwnBoxRows) {
  std::optional<VideoRig> original(std::in_place);
  CaptureSetup(original->ctx);
  TrackerState copy = original->state;
  original.reset();  // the copy's row table pointed into this one's box image
  FakeClock clock;
  FakeEventPump events(clock);
  FakeDisplay display;
  FakeMountPort mount;
  testing::FakeFrameSource camera;
  Options options;
  Context ctx{copy, clock, display, events, mount, camera, options};
  Paint(copy.FrameBitmap, 30, 30, 250);
  copy.BoxLeft = copy.BoxTop = 20;
  AnalyseFrame(ctx);
  EXPECT_EQ(copy.PeakValue, 250);
  EXPECT_EQ(copy.BoxRows.front(), copy.BoxBitmap.row(0));
}

TEST(StarSearch, BeforeCaptureSetUpNothingIsSearched) {
  VideoRig rig;
  AnalyseFrame(rig.ctx);
  EXPECT_FALSE(rig.state.StarLocked);
  EXPECT_EQ(rig.display.caption(Control::Ratio), "");
}

}  // namespace
}  // namespace orv
