/*
 * Calls the boresight button handlers on a fresh VideoRig and checks the reference point they
 * leave in RefRA and RefDec. The centre button picks the step, the arrows move the point by that
 * step, and the zero button puts it in the middle of the frame. The step has to be chosen first,
 * because with it off the arrows move nothing.
 */
#include "video/boresight.h"

#include <gtest/gtest.h>

#include <ostream>

#include "video_fixture.h"

namespace orv {
namespace {

using testing::VideoRig;

TEST(BoresightClick, CyclesOffOneFive) {
  VideoRig rig;
  // A new rig starts at OFF, so the first click gives x1 and the fourth comes round to it again.
  const struct {
    const char* caption;
    int step;
  } expected[] = {{"x1", 1}, {"x5", 5}, {"OFF", 0}, {"x1", 1}};
  for (const auto& e : expected) {
    BoresightClick(rig.ctx);
    EXPECT_EQ(rig.display.caption(Control::Boresight), e.caption);
    EXPECT_EQ(rig.state.BoreStep, e.step);
  }
}

struct ArrowCase {
  int centreClicks;  // from OFF: 0 stays OFF, 1 is x1, 2 is x5
  // Holding the handler lets one test body serve all four arrows.
  void (*arrow)(Context&);
  int clicks;
  int refRA, refDec;  // from 160, 120
};

std::ostream& operator<<(std::ostream& os, const ArrowCase& c) {
  return os << c.centreClicks << " centre clicks, " << c.clicks << " arrow clicks";
}

class BoreArrows : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(BoreArrows, MoveTheBoresightByTheStep) {
  const ArrowCase& c = GetParam();
  VideoRig rig;
  for (int i = 0; i < c.centreClicks; ++i) BoresightClick(rig.ctx);
  for (int i = 0; i < c.clicks; ++i) c.arrow(rig.ctx);
  EXPECT_EQ(rig.state.RefRA, c.refRA);
  EXPECT_EQ(rig.state.RefDec, c.refDec);
}

// Up lowers RefDec and down raises it, as rows count from the top. Thirty clicks up at x5 take 120
// to -30, and forty to the right take 160 to 360.
INSTANTIATE_TEST_SUITE_P(
    Steps, BoreArrows,
    ::testing::Values(ArrowCase{0, BoreUpClick, 7, 160, 120}, ArrowCase{0, BoreDownClick, 7, 160, 120},
                      ArrowCase{0, BoreLeftClick, 7, 160, 120}, ArrowCase{0, BoreRightClick, 7, 160, 120},
                      ArrowCase{2, BoreUpClick, 2, 160, 110}, ArrowCase{1, BoreDownClick, 3, 160, 123},
                      ArrowCase{1, BoreLeftClick, 4, 156, 120}, ArrowCase{2, BoreRightClick, 1, 165, 120},
                      // Nothing holds the boresight inside the frame.
                      ArrowCase{2, BoreUpClick, 30, 160, -30}, ArrowCase{2, BoreRightClick, 40, 360, 120}));

struct ZeroCase {
  int pixelsX, pixelsY, refRA, refDec;
};

std::ostream& operator<<(std::ostream& os, const ZeroCase& c) { return os << c.pixelsX << "x" << c.pixelsY; }

class ZeroClick : public ::testing::TestWithParam<ZeroCase> {};

TEST_P(ZeroClick, CentresOnTheCurrentFrameSize) {
  VideoRig rig;
  // A start far off centre shows that both values are set afresh, whatever they were.
  rig.state.RefRA = -40;
  rig.state.RefDec = 999;
  rig.state.PixelsX = GetParam().pixelsX;
  rig.state.PixelsY = GetParam().pixelsY;
  zeroClick(rig.ctx);
  EXPECT_EQ(rig.state.RefRA, GetParam().refRA);
  EXPECT_EQ(rig.state.RefDec, GetParam().refDec);
}

// Halves are cut to whole pixels: 321 by 241 gives 160, 120.
INSTANTIATE_TEST_SUITE_P(Sizes, ZeroClick,
                         ::testing::Values(ZeroCase{320, 240, 160, 120}, ZeroCase{321, 241, 160, 120},
                                           ZeroCase{640, 480, 320, 240}));

}  // namespace
}  // namespace orv
