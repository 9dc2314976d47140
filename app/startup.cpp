// Start-up and the ways out of the program.

#include <algorithm>
#include <string>

#include "app/program.h"
#include "core/frame_pace.h"
#include "core/status.h"
#include "pass/pass_lead.h"

namespace orv {

Program::Program(Context& ctx, WindowControls& controls, Subsystems& parts)
    : ctx_(ctx), s_(ctx.state), controls_(controls), parts_(parts) {}

void Program::StartupFailed(std::string_view step, const std::string& message) {
  const std::string text = "Start-up stopped at " + std::string(step) + ": " + message;
  ctx_.display.log(text);
  ShowStatus(ctx_.display, message);
  // Once cycles are installed they run on with the mode machine off (Ready stays false);
  // what they need beyond the steps already done is made ready here.
  if (idleInstalled_) PrimeFrameFilter();
}

void Program::StartupGaveUp(const std::string& reason) {
  // The window stays, with the reason in it, until the operator quits; however the program
  // then ends, it ends with status 1. Ready stays false, so the cycles that run meanwhile
  // send nothing to the mount.
  ctx_.display.log(reason);
  ctx_.display.show(Control::Progress, "START-UP GAVE UP -- PRESS Q TO QUIT");
  failedExitCode_ = 1;
  PrimeFrameFilter();
}

void Program::PrimeFrameFilter() {
  s_.Smooth1 = 0;
  s_.Smooth2 = 0;
  s_.Smooth3 = 0;
  s_.SmoothDiv = 15;
  s_.LastTick = ctx_.clock.counter();
}

void Program::FormCreate() {
  s_.Ready = false;
  parts_.AllocatePassTables();

  // The parameters are not loaded yet, so this load reads the record times with a time
  // zone of 0. A bad file only ends the load: the rest of start-up goes on.
  if (Status loaded = parts_.LoadPathFile(); !loaded.ok()) ctx_.display.log(loaded.message());

  if (Status params = parts_.LoadParams(); !params.ok())
    return StartupFailed("the parameter file", params.message());

  parts_.CaptureSetup();

  if (Status opened = parts_.OpenMountPort(); !opened.ok())
    return StartupFailed("the mount's serial port", opened.message());

  s_.NoPathFile = true;
  s_.StopRequested = false;
  s_.AutoGuide = false;
  s_.PulsedFocus = true;
  s_.EditingParams = false;
  s_.SyncArmed = false;
  s_.StarLocked = false;

  s_.NudgeStep = 10;
  s_.BoreStepIndex = 0;
  s_.BoreStep = 0;
  ctx_.display.show(Control::Boresight, "OFF");

  ctx_.display.setText(Control::Threshold, "1.5");

  s_.CounterFreq = ctx_.clock.frequency();
  SetFrameTicks(s_);
  s_.FrameIndex = 0;

  // The group starts with nothing selected, so this runs its handler, which sets the slew
  // rate.
  controls_.selectRadioItem(0);

  parts_.SetMountClock();
  if (StartupInterrupted()) return;

  ChangeMode(ModeIdle, "start-up");
  s_.ReplyText.clear();
  ShowStatus(ctx_.display, "Initialized");

  idleInstalled_ = true;

  s_.BoxLeft = 1;
  s_.BoxTop = 1;

  parts_.IdentifyMount();
  if (StartupInterrupted()) return;
  ShowMountType();

  s_.PixelScale = 2.0 / s_.PixelsY;
  s_.DecScale = 1.0;

  parts_.ReadLatitude();
  if (StartupInterrupted()) return;

  if (!parts_.WaitForTelescope()) {
    if (StartupInterrupted()) return;  // the operator quit during the wait
    StartupGaveUp(
        "The mount gave no position, so start-up has given up. Check the cable and the mount's power, then "
        "quit with q (or close the window) and start the program again.");
    return;
  }
  if (StartupInterrupted()) return;

  ctx_.display.setMemoLines({});
  parts_.SetFocuserSlow();
  s_.PendingFocus.clear();

  s_.Ready = true;
  ctx_.display.show(Control::Homer, "Go To Home");

  PrimeFrameFilter();
}

void Program::QuitProgram() {
  // A held or repeated q asks again; the mount is stopped once.
  if (s_.Quitting) return;
  // From here on nothing but the two stop commands may reach the mount, and every wait that
  // this call interrupted returns at once.
  s_.Quitting = true;
  parts_.SendQuitCommands();
  parts_.DisconnectCamera();
  stop(0);
}

void Program::Cleanup() {
  parts_.ReleasePassTables();
  stop(0);
}

void Program::stop(int exitCode) {
  if (running_) exitCode_ = std::max(exitCode, failedExitCode_);
  running_ = false;
}

double Program::LeadKeyStep(char key) {
  switch (key) {
    case '[':
      return -0.1;
    case ']':
      return 0.1;
    case '{':
      return -1.0;
    case '}':
      return 1.0;
    default:
      return 0;
  }
}

void Program::KeyCommand(char key) {
  if (IsQuitKey(key)) {
    QuitProgram();
    return;
  }
  const double step = LeadKeyStep(key);
  if (step == 0) return;
  MoveLead(s_, step);
  ShowStatus(ctx_.display, "  " + LeadText(s_.Lead) + " (set by hand)");
  if (Status saved = parts_.SaveLead(); !saved.ok()) ctx_.display.log(saved.message());
}

void Program::ShowMountType() {
  if (s_.MountType == 'P')
    ctx_.display.show(Control::Mount, "POLAR");
  else if (s_.MountType == 'A')
    ctx_.display.show(Control::Mount, "ALT-AZ");
}

}  // namespace orv
