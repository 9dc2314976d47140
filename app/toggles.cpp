// The operator toggles: Stop, Auto, Home, Track, Pulsed, the path-file reload and the
// nudge step.

#include "app/program.h"

namespace orv {

void Program::StopperClick() { s_.StopRequested = true; }

void Program::AutoClick() {
  if (s_.Mode == ModePassTracking) {
    s_.AutoGuide = !s_.AutoGuide;
    ctx_.display.show(Control::Auto, s_.AutoGuide ? "Auto Is On" : "Auto Is Off");
    return;
  }
  // Video correction only makes sense while a pass is being followed.
  controls_.setChecked(Control::Auto, false);
  ctx_.display.show(Control::Auto, "Auto Is Off");
  s_.AutoGuide = false;
}

void Program::HomerClick() {
  if (s_.Mode == ModeIdle) {
    ChangeMode(ModeHomeRequested, "Home clicked");
    ctx_.display.setText(Control::PickStar, "");
    return;
  }
  controls_.setChecked(Control::Homer, false);
}

void Program::trackerClick() {
  if (s_.Mode == ModeIdle && !s_.NoPathFile) {
    ChangeMode(ModePassArmed, "Track clicked");
    ctx_.display.setText(Control::PickStar, "");
    return;
  }
  controls_.setChecked(Control::tracker, false);
}

void Program::PulsedClick() {
  s_.PulsedFocus = !s_.PulsedFocus;
  ctx_.display.show(Control::Pulsed, s_.PulsedFocus ? "Pulsed" : "Contin");
}

void Program::loadfile() {
  if (s_.Mode != ModeIdle) return;
  if (Status loaded = parts_.LoadPathFile(); !loaded.ok()) {
    ctx_.display.log(loaded.message());
    return;
  }
  s_.PassOver = false;
}

void Program::StepClick() {
  s_.NudgeStep = s_.NudgeStep == 10 ? 1 : 10;
  ctx_.display.show(Control::Step, s_.NudgeStep == 1 ? "X1" : "X10");
}

}  // namespace orv
