// The mode machine: the one door through which Mode changes, and the mode table that turns
// the outcomes of the subsystems into transitions.

#include <string>

#include "app/program.h"
#include "core/status.h"
#include "pass/pass_summary.h"
#include "pass/pass_tracker.h"

namespace orv {
namespace {

// "Idle", "StarGoto" and so on, for the message log.
std::string_view ModeName(ModeValue mode) {
  switch (mode) {
    case ModeIdle:
      return "Idle";
    case ModeHomeRequested:
      return "HomeRequested";
    case ModeHoming:
      return "Homing";
    case ModePassArmed:
      return "PassArmed";
    case ModePassWaiting:
      return "PassWaiting";
    case ModePassTracking:
      return "PassTracking";
    case ModeStarGoto:
      return "StarGoto";
  }
  return "unknown";
}

}  // namespace

void Program::ChangeMode(ModeValue to, std::string_view reason) {
  if (s_.Mode == to) return;
  ctx_.display.log("mode " + std::string(ModeName(s_.Mode)) + " \u2192 " + std::string(ModeName(to)) + ": " +
                   std::string(reason));
  const ModeValue from = s_.Mode;
  s_.Mode = to;
  s_.LastGotoSent.clear();
  if (to == ModePassArmed) s_.PassOver = false;
  if (to == ModePassTracking) {
    BeginPassSummary(s_, ctx_.clock.timeOfDay());
    s_.LastPick = PickVerdict::None;
  }
  // However a tracked pass ends, the log says what it amounted to.
  if (from == ModePassTracking) {
    s_.PassOver = true;
    ctx_.display.log(PassSummaryText(s_, ctx_.clock.timeOfDay()));
  }
}

// The mode table. Each mode asks its subsystem one question a frame; the answer either
// keeps the mode or names the next one. A pass whose last target is this frame's ends once
// the cycle has sent that target: the returned reason.
std::optional<std::string> Program::ModeStep() {
  if (!s_.GotoRefusal.empty()) ActOnGotoRefusal();
  switch (s_.Mode) {
    case ModeIdle:
      break;
    case ModeHomeRequested:
      if (s_.MountType != 'P') {
        ChangeMode(ModeIdle, "homing needs a polar mount");
        break;
      }
      if (Status home = parts_.SetHomeTarget(); !home.ok()) {
        // Without the sidereal time there is no home to go to: stay idle, say why.
        ResetToIdle("homing not started");
        ShowStatus(ctx_.display, home.message());
        break;
      }
      ChangeMode(ModeHoming, "the home target is set");
      ctx_.display.show(Control::Progress, "HOMING");
      ctx_.display.show(Control::Homer, "Homing");
      ShowStatus(ctx_.display, "");
      break;
    case ModeHoming:
      if (parts_.DistanceToTarget() <= 0) {
        ShowStatus(ctx_.display, "HOME POSITION");
        ResetToIdle("the home position is reached");
      }
      break;
    case ModePassArmed: {
      Status armed = parts_.CheckPassToArm();
      if (armed.ok()) {
        switch (const PassStart start = parts_.FindPassStart()) {
          case PassStart::Found:
            break;
          case PassStart::None:
            armed = Status::Error("Track not started: no start found: no record to pick the satellite up at");
            break;
          case PassStart::NotToday:
          case PassStart::Over:
            armed = Status::Error(PassRefusalText(s_, start));
            break;
        }
      }
      if (!armed.ok()) {
        // A tick of Track that leads nowhere is undone, and the reason stays on the status
        // line (and so in the log).
        ResetToIdle("Track refused");
        ShowStatus(ctx_.display, armed.message());
        break;
      }
      ChangeMode(ModePassWaiting, "the pick-up record is found");
      ctx_.display.show(Control::Progress, "WAITING FOR SATELLITE -- CLICK STOP TO ABORT");
      break;
    }
    case ModePassWaiting:
      if (parts_.PassStarted()) {
        ChangeMode(ModePassTracking, "the pass has started");
        ctx_.display.show(Control::Progress, "TRACKING SATELLITE -- CLICK STOP TO ABORT");
      }
      break;
    case ModePassTracking:
      switch (parts_.TrackPassStep()) {
        case PassStep::GoesOn:
          break;
        case PassStep::LastTarget:
          return "the pass has reached its last segment";
        case PassStep::UsedUp:
          ResetToIdle("the pass data is used up");
          break;
      }
      break;
    case ModeStarGoto:
      if (parts_.DistanceToTarget() <= 0) {
        s_.SyncArmed = true;
        ResetToIdle("the star is reached; Sync is armed");
      }
      break;
  }
  return std::nullopt;
}

// A refused goto ends the slew it was to start; during a pass the next goto may be taken,
// so the pass goes on, and the refusal is said once. One that arrives once its slew has
// ended is a leftover.
void Program::ActOnGotoRefusal() {
  const std::string said = "The mount refused the goto: " + s_.GotoRefusal;
  s_.GotoRefusal.clear();
  switch (s_.Mode) {
    case ModeHoming:
    case ModeStarGoto:
      ResetToIdle("the mount refused the goto");
      break;
    case ModePassWaiting:
    case ModePassTracking:
      if (s_.GotoRefusalShown) return;
      s_.GotoRefusalShown = true;
      break;
    default:
      return;
  }
  // The window keeps every new status text in its log too.
  ShowStatus(ctx_.display, said);
}

void Program::StarGotoStarted() { ChangeMode(ModeStarGoto, "slewing to the catalogue star"); }

void Program::ResetToIdle(std::string_view reason) {
  // What Auto learnt of the lead over the pass is kept for the next one.
  if (s_.Mode == ModePassTracking) {
    if (Status saved = parts_.SaveLead(); !saved.ok()) ctx_.display.log(saved.message());
  }
  // Each unchecked box runs its handler while Mode still holds the old value; that is why
  // the stop request is cleared after the Stop box and Mode is set last.
  ctx_.display.show(Control::Homer, "Go To Home");
  controls_.setChecked(Control::Homer, false);
  ctx_.display.show(Control::Auto, "Auto (Off)");
  controls_.setChecked(Control::Auto, false);
  s_.AutoGuide = false;
  controls_.setChecked(Control::tracker, false);
  controls_.setChecked(Control::Stopper, false);
  s_.StopRequested = false;
  s_.GotoRefusalShown = false;
  ctx_.display.show(Control::Progress, "WAITING FOR COMMAND -- CLICK STOP TO EXIT PROGRAM");
  ctx_.display.show(Control::Distance, "");
  ChangeMode(ModeIdle, reason);
}

}  // namespace orv
