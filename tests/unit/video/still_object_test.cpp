// Finding the satellite on frames from the synthetic finder camera: the mount follows the
// satellite, so the star field streams through the picture while the satellite stays
// near one place.

#include "video/still_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>

#include "sim/camera/synthetic_camera.h"
#include "video_fixture.h"

namespace orv {
namespace {

constexpr int kFps = 15;
constexpr double kPixelsPerDegree = 120.0;  // 240 rows over the camera's 2 degrees

sim::SyntheticCameraConfig CrowdedField() {
  sim::SyntheticCameraConfig config;
  config.starCount = 400000;  // a dozen or more stars in the field
  config.faintPeak = 40.0;
  config.framePeriodSeconds = 1.0 / kFps;
  return config;
}

struct StillCase {
  const char* name;
  double slewDegPerSecond;  // the pointing's motion along Dec: the stars stream by this much
  std::optional<double> satelliteDriftPixelsPerSecond;  // none: stars alone
  int frames;
  PickVerdict verdict;
};

std::ostream& operator<<(std::ostream& os, const StillCase& c) { return os << c.name; }

class StillObjectSearch : public ::testing::TestWithParam<StillCase> {};

TEST_P(StillObjectSearch, FindsTheObjectThatStaysPutAmongStreamingStars) {
  const StillCase& c = GetParam();
  testing::VideoRig rig;
  rig.state.Mode = ModePassTracking;
  rig.state.TargetFps = kFps;
  sim::SyntheticCamera camera(rig.clock, CrowdedField());
  // The satellite sits 12 pixels north of the boresight, drifting west in the picture.
  const double satelliteNorthDeg = 12.0 / kPixelsPerDegree;
  std::size_t mostObjects = 0;
  for (int frame = 0; frame < c.frames; ++frame) {
    const double t = static_cast<double>(frame) / kFps;
    sim::CameraPointing pointing;
    pointing.raHours = 5.0;
    pointing.decDeg = 20.0 + c.slewDegPerSecond * t;
    camera.setPointing(pointing);
    std::vector<sim::SyntheticTarget> targets;
    if (c.satelliteDriftPixelsPerSecond) {
      const double westDeg = *c.satelliteDriftPixelsPerSecond * t / kPixelsPerDegree;
      const double raHours = pointing.raHours - westDeg / std::cos(pointing.decDeg * M_PI / 180.0) / 15.0;
      targets.push_back({.raHours = raHours, .decDeg = pointing.decDeg + satelliteNorthDeg, .peak = 220.0});
    }
    camera.setTargets(targets);
    rig.state.FrameFresh = camera.grab(rig.state.FrameBitmap);
    ASSERT_TRUE(rig.state.FrameFresh);
    WatchObjects(rig.state);
    mostObjects = std::max(mostObjects, rig.state.RecentObjects.back().size());
    rig.clock.advanceSeconds(1.0 / kFps);
  }
  ASSERT_GE(mostObjects, 3u) << "the field must hold stars for the search to tell apart";

  const StillSearch found = FindStillObject(rig.state.RecentObjects, kFps);
  EXPECT_EQ(found.verdict, c.verdict);
  if (c.verdict != PickVerdict::Satellite) return;
  // Relative to the boresight (160, 120): 12 rows up, drifted west (right) by now.
  const double driftPixels = *c.satelliteDriftPixelsPerSecond * (c.frames - 1) / kFps;
  EXPECT_NEAR(found.object.X, driftPixels, 1.0);
  EXPECT_NEAR(found.object.Y, -12.0, 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, StillObjectSearch,
    ::testing::Values(
        StillCase{"satellite held among streaming stars", 0.25, 0.0, 2 * kFps, PickVerdict::Satellite},
        StillCase{"satellite drifting slowly in the picture", 0.25, 2.0, 2 * kFps, PickVerdict::Satellite},
        StillCase{"slow stream of stars alone", 0.1, std::nullopt, 2 * kFps, PickVerdict::NothingStill},
        StillCase{"stars alone", 0.25, std::nullopt, 2 * kFps, PickVerdict::NothingStill},
        StillCase{"under a second of pictures", 0.25, 0.0, kFps - 1, PickVerdict::TooSoon}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// Three frames of a still object at (200, 90) and a star streaming along row 150.
struct AcquireRig : testing::VideoRig {
  AcquireRig() {
    state.Mode = ModePassTracking;
    state.TargetFps = 3;
    state.BoxHalf = 10;
    state.DecErrSum = state.RAErrSum = 0.7;
    for (int frame = 0; frame < 3; ++frame) {
      state.FrameBitmap = Image(320, 240);
      Spot(200, 90);
      Spot(40 + 20 * frame, 150);
      state.FrameFresh = true;
      WatchObjects(state);
    }
  }
  void Spot(int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        testing::Paint(state.FrameBitmap, x + dx, y + dy, dx == 0 && dy == 0 ? 250 : 150);
  }
};

TEST(Acquire, PutsTheBoxOnTheStillObjectAndClearsTheCorrectionsSums) {
  AcquireRig rig;
  Acquire(rig.ctx);
  EXPECT_EQ(rig.state.LastPick, PickVerdict::Satellite);
  EXPECT_EQ(rig.state.StarX, 200);
  EXPECT_EQ(rig.state.StarY, 90);
  EXPECT_FALSE(rig.state.StarFollowed);  // the next frame takes the star in the box afresh
  EXPECT_EQ(rig.state.DecErrSum, 0);
  EXPECT_EQ(rig.state.RAErrSum, 0);
}

TEST(Acquire, APickIsJudgedByWhetherItsObjectStreams) {
  struct Case {
    int x, y;
    PickVerdict verdict;
  } const cases[] = {
      {202, 88, PickVerdict::Satellite},      // beside the still object
      {81, 151, PickVerdict::StreamingStar},  // on the star's newest place
      {300, 20, PickVerdict::None},           // on empty sky
  };
  for (const Case& c : cases) {
    AcquireRig rig;
    PickObject(rig.ctx, c.x, c.y);
    EXPECT_EQ(rig.state.LastPick, c.verdict) << c.x << ", " << c.y;
    EXPECT_EQ(rig.state.StarX, c.x);  // the pick itself is the operator's, whatever it is
  }
}

// A camera that has stopped delivering leaves the old picture in place, where every star
// stands still: it counts once, however many cycles show it.
TEST(Acquire, APictureShownAgainCountsOnce) {
  testing::VideoRig rig;
  rig.state.Mode = ModePassTracking;
  rig.state.TargetFps = 3;
  rig.state.FrameBitmap = Image(320, 240);
  testing::Paint(rig.state.FrameBitmap, 40, 150, 250);
  for (int cycle = 0; cycle < 6; ++cycle) {
    rig.state.FrameFresh = cycle == 0;
    WatchObjects(rig.state);
  }
  Acquire(rig.ctx);
  EXPECT_EQ(rig.state.LastPick, PickVerdict::TooSoon);
  EXPECT_EQ(rig.state.RecentObjects.size(), 1u);
}

TEST(Acquire, OutsideATrackedPassTheObjectsAreForgotten) {
  AcquireRig rig;
  rig.state.Mode = ModePassWaiting;
  WatchObjects(rig.state);
  Acquire(rig.ctx);
  EXPECT_EQ(rig.state.LastPick, PickVerdict::TooSoon);
  EXPECT_EQ(rig.state.DecErrSum, 0.7);  // the box stays where it was
}

}  // namespace
}  // namespace orv
