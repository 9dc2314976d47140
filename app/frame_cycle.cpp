// The frame cycle: pacing, the work of one cycle, and the mode machine.

#include <cmath>
#include <cstdio>
#include <string>

#include "app/guidance.h"
#include "app/program.h"
#include "core/status.h"
#include "mount/coord_text.h"
#include "pass/pass_summary.h"

namespace orv {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// The rounded second of the day, 0 .. 86399; it changes at the half-second marks of the
// clock. The half second before midnight already counts as second 0 of the next day, so
// that midnight itself, where the time of day starts again from 0, is no change.
std::int64_t RoundedSecond(double seconds) { return std::llround(seconds) % kSecondsPerDay; }

}  // namespace

std::string FrameRateText(long double rate) {
  char text[32];
  if (!(rate < 99999.5L)) {
    std::snprintf(text, sizeof text, "%.4LE", rate);
    return text;
  }
  // Five significant digits at most: a five-digit whole part leaves no room for a decimal,
  // yet the text keeps its ".0".
  if (rate >= 9999.95L) {
    std::snprintf(text, sizeof text, "%.0Lf.0", std::round(rate));
    return text;
  }
  std::snprintf(text, sizeof text, "%.1Lf", rate);
  return text;
}

void Program::AppIdle() {
  const std::int64_t start = ctx_.clock.counter();
  FrameTick();
  if (s_.FrameIndex == s_.TargetFps - 1) {
    PacingWaitForSecond();
  } else {
    PacingWaitForSlot(start);
  }
  s_.FrameIndex = s_.FrameIndex + 1;
  if (s_.FrameIndex > s_.TargetFps - 1) s_.FrameIndex = 0;
}

void Program::PacingWaitForSlot(std::int64_t start) {
  std::int64_t now = 0;
  do {
    now = ctx_.clock.counter();
    ctx_.events.pump(PumpInput::Handle, start + s_.FrameTicks);
  } while (now - start < s_.FrameTicks && running_);
}

void Program::PacingWaitForSecond() {
  do {
    // One reading decides both whether the second has changed and how long to sleep: two
    // readings on either side of a half-second mark would sleep through the change.
    const double seconds = ctx_.clock.timeOfDay() * static_cast<double>(kSecondsPerDay);
    s_.ThisSecond = RoundedSecond(seconds);
    std::int64_t wakeAt = ctx_.clock.counter();
    if (s_.ThisSecond == s_.LastSecond) {
      // Sleep until just after the next half-second mark, when the rounded second changes.
      const double untilChange = std::floor(seconds + 0.5) + 0.5 - seconds;
      wakeAt += static_cast<std::int64_t>(std::ceil(untilChange * static_cast<double>(s_.CounterFreq)));
    }
    ctx_.events.pump(PumpInput::Handle, wakeAt);
  } while (s_.ThisSecond == s_.LastSecond && running_);
  s_.LastSecond = s_.ThisSecond;
}

void Program::ShowFrameRate() {
  // Until the filter has seen an interval the rate is unknown; the caption keeps what it
  // shows rather than dividing by zero.
  if (s_.Smooth3 == 0 || s_.CounterFreq == 0 || s_.SmoothDiv == 0) return;
  const long double micros = static_cast<long double>(s_.Smooth3) * 1000000.0L / s_.CounterFreq;
  const long double rate = 1000000.0L / (micros / s_.SmoothDiv);
  ctx_.display.show(Control::FrameRate, FrameRateText(rate));
}

void Program::FrameTick() {
  s_.PrevTick = s_.LastTick;
  s_.LastTick = ctx_.clock.counter();
  const std::int64_t interval = s_.LastTick - s_.PrevTick;

  s_.Smooth1 = s_.Smooth1 + (s_.SmoothDiv * interval - s_.Smooth1) / s_.SmoothDiv;
  s_.Smooth2 = s_.Smooth2 + (s_.Smooth1 - s_.Smooth2) / s_.SmoothDiv;
  s_.Smooth3 = s_.Smooth3 + (s_.Smooth2 - s_.Smooth3) / s_.SmoothDiv;
  ShowFrameRate();

  parts_.GrabFrame();
  parts_.AnalyseFrame();
  // The line follows the step the frame began in; a change of mode shows on the next frame.
  ctx_.display.show(Control::Guidance, GuidanceText(s_));

  if (!s_.Ready) return;

  // A frame is recorded when the tracking step has run in it.
  const bool tracked = s_.Mode == ModePassTracking;
  const std::optional<std::string> passOver = ModeStep();
  if (s_.Mode == ModePassTracking) CountTrackedFrame(s_);

  if (s_.Mode == ModeHoming || s_.Mode == ModePassWaiting || s_.Mode == ModePassTracking) parts_.SendGoto();
  if (tracked) parts_.RecordFrame();

  ctx_.display.show(Control::Label3, RADisplayText(s_.ObjRA));
  ctx_.display.show(Control::Label4, DecDisplayText(s_.ObjDec));

  if (s_.Mode != ModePassTracking) {
    parts_.RequestTelescopePosition();
    parts_.ReadPositionReplies();
    ctx_.display.show(Control::Label1, RADisplayText(s_.TelRA));
    ctx_.display.show(Control::Label2, DecDisplayText(s_.TelDec));
  }

  parts_.MaintainLink();

  if (s_.StopRequested) {
    s_.StopRequested = false;
    if (s_.Mode == ModeIdle) {
      QuitProgram();
    } else {
      // A slew the program started is the program's to stop; a pass leaves the mount at its
      // last target.
      if (s_.Mode == ModeHoming || s_.Mode == ModeStarGoto) parts_.StopMotion();
      ResetToIdle("Stop clicked");
    }
  } else if (passOver) {
    ResetToIdle(*passOver);
  }
}

}  // namespace orv
