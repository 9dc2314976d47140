#pragma once
// The boresight pad: a step size chosen by the centre button, four arrows that move the
// boresight by that step, and a button that puts it back in the middle of the frame.

#include "core/context.h"

namespace orv {

void BoresightClick(Context& ctx);  // OFF -> x1 -> x5 -> OFF
void BoreUpClick(Context& ctx);
void BoreDownClick(Context& ctx);
void BoreLeftClick(Context& ctx);
void BoreRightClick(Context& ctx);
void zeroClick(Context& ctx);

}  // namespace orv
