/*
 * Moves the boresight, a pixel position held in RefRA and RefDec, by the step that
 * BoresightClick() leaves in BoreStep. While that step is 0 the arrows change nothing.
 */
#include "video/boresight.h"

#include <string>

namespace orv {

namespace {
constexpr std::int32_t kBoreSteps[] = {0, 1, 5};
}  // namespace

void BoresightClick(Context& ctx) {
  TrackerState& state = ctx.state;
  // Kept in 0..2 even from a stray value, since it indexes the step table.
  state.BoreStepIndex = ((state.BoreStepIndex + 1) % 3 + 3) % 3;
  state.BoreStep = kBoreSteps[state.BoreStepIndex];
  ctx.display.show(Control::Boresight,
                   state.BoreStepIndex == 0 ? std::string("OFF") : "x" + std::to_string(state.BoreStep));
}

// Rows count downwards, so up subtracts: with step 5, row 120 becomes 115.
void BoreUpClick(Context& ctx) { ctx.state.RefDec -= ctx.state.BoreStep; }
void BoreDownClick(Context& ctx) { ctx.state.RefDec += ctx.state.BoreStep; }
void BoreLeftClick(Context& ctx) { ctx.state.RefRA -= ctx.state.BoreStep; }
void BoreRightClick(Context& ctx) { ctx.state.RefRA += ctx.state.BoreStep; }

// Whole-number halves, so 320 x 240 gives column 160 and row 120; the chosen step stays.
void zeroClick(Context& ctx) {
  ctx.state.RefDec = ctx.state.PixelsY / 2;
  ctx.state.RefRA = ctx.state.PixelsX / 2;
}

}  // namespace orv
