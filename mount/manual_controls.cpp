#include "mount/manual_controls.h"

#include <array>
#include <string>
#include <string_view>

#include "core/pump_wait.h"
#include "core/status.h"
#include "mount/command_channel.h"
#include "mount/lx200.h"
#include "mount/mount_answers.h"

namespace orv {
namespace {

// What one direction button moves or nudges.
struct Direction {
  lx200::Way way;
  std::int32_t TrackerState::*nudge;
  int sign;
};

constexpr Direction kNorth{lx200::Way::North, &TrackerState::NudgeDec, +1};
constexpr Direction kSouth{lx200::Way::South, &TrackerState::NudgeDec, -1};
constexpr Direction kEast{lx200::Way::East, &TrackerState::NudgeRA, +1};
constexpr Direction kWest{lx200::Way::West, &TrackerState::NudgeRA, -1};

void Press(Context& ctx, const Direction& d) {
  if (ctx.state.Mode == ModeIdle) {
    SendCommand(ctx, lx200::Move(d.way));
  } else if (ctx.state.Mode == ModePassTracking) {
    ctx.state.*d.nudge += d.sign * ctx.state.NudgeStep;
  }
}

void Release(Context& ctx, const Direction& d) {
  if (ctx.state.Mode != ModeIdle) return;
  SendCommand(ctx, lx200::StopMoving(d.way));
  // All motion too, in case the mount missed the single stop.
  SendCommand(ctx, lx200::StopAll());
}

void StartFocus(Context& ctx, const std::string& command) {
  if (ctx.state.Mode == ModePassTracking) {
    ctx.state.PendingFocus = command;
    return;
  }
  SendCommand(ctx, command);
  if (!ctx.state.PulsedFocus) return;
  PumpWait(ctx, 200.0);
  SendCommand(ctx, lx200::FocusStop());
}

void StopFocus(Context& ctx) {
  if (ctx.state.Mode == ModePassTracking) {
    ctx.state.PendingFocus = lx200::FocusStop();
    return;
  }
  SendCommand(ctx, lx200::FocusStop());
}

// The star number from the box, without the blanks around it; empty unless it is digits.
std::string StarNumber(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  for (char c : text) {
    if (c < '0' || c > '9') return {};
  }
  return std::string(text);
}

}  // namespace

void RadioGroup1Click(Context& ctx, int itemIndex) {
  // The group's items in their order.
  constexpr std::array kRates{lx200::Rate::Slew, lx200::Rate::Find, lx200::Rate::Centre, lx200::Rate::Guide};
  if (itemIndex < 0 || itemIndex >= static_cast<int>(kRates.size())) return;
  SendCommand(ctx, lx200::SetRate(kRates[static_cast<std::size_t>(itemIndex)]));
}

void GoNorth(Context& ctx) { Press(ctx, kNorth); }
void StopNorth(Context& ctx) { Release(ctx, kNorth); }
void GoSouth(Context& ctx) { Press(ctx, kSouth); }
void StopSouth(Context& ctx) { Release(ctx, kSouth); }
void GoEast(Context& ctx) { Press(ctx, kEast); }
void StopEast(Context& ctx) { Release(ctx, kEast); }
void GoWest(Context& ctx) { Press(ctx, kWest); }
void StopWest(Context& ctx) { Release(ctx, kWest); }

void StartFocIn(Context& ctx) { StartFocus(ctx, lx200::FocusIn()); }
void StopFocIn(Context& ctx) { StopFocus(ctx); }
void StartFocOut(Context& ctx) { StartFocus(ctx, lx200::FocusOut()); }
void StopFocOut(Context& ctx) { StopFocus(ctx); }

StarGoto SeekStar(Context& ctx, char key) {
  TrackerState& s = ctx.state;
  if (key != '\r' || s.Mode != ModeIdle || s.Quitting) return StarGoto::NotStarted;
  const std::string number = StarNumber(ctx.display.text(Control::PickStar));
  if (number.empty()) {
    ShowStatus(ctx.display, "Star number must be digits only (for example 123); nothing sent");
    return StarGoto::NotStarted;
  }
  // Without the selection the questions and the slew that follow would take the mount to
  // whichever star was selected before, so a selection the line cannot take ends here.
  if (!SendCommand(ctx, lx200::SelectStar(number))) {
    ShowStatus(ctx.display, "Star number of " + std::to_string(number.size()) +
                                " digits does not fit in the mount's send buffer (" +
                                std::to_string(ctx.mount.SendRoom()) + " bytes free); nothing sent");
    return StarGoto::NotStarted;
  }
  PumpWait(ctx, 200.0);
  // The operator may have quit during the wait: then the star is left unvisited.
  if (s.Quitting) return StarGoto::NotStarted;
  DiscardAnswers(ctx);
  // The star's RA and Dec answers are kept with their ends.
  SendCommand(ctx, lx200::GetObjectRA());
  ReadReply(ctx, s.ObjRA, lx200::kReplyEnd);
  s.StarRA = s.ObjRA;
  SendCommand(ctx, lx200::GetObjectDec());
  ReadReply(ctx, s.ObjDec, lx200::kReplyEnd);
  s.StarDec = s.ObjDec;
  // The slew's answer reaches ReadPositionReplies.
  SendAwaited(ctx, lx200::SlewToTarget(), lx200::kSlewAnswers);
  s.SyncArmed = false;
  return StarGoto::Slewing;
}

void SyncClick(Context& ctx) {
  TrackerState& s = ctx.state;
  if (!s.SyncArmed || s.Mode != ModeIdle || ctx.display.text(Control::PickStar).empty() ||
      s.StarRA.size() < lx200::kRAText.size() || s.StarDec.size() < lx200::kDecText.size()) {
    return;
  }
  // The answers must be Sync's own, not those of the last frame's position poll.
  SettleAnswers(ctx);
  SendCommand(ctx, lx200::SetTarget(s.StarRA, s.StarDec) + lx200::SyncOnTarget());
  std::string ra, dec, matched;
  const bool raTaken = ReadReply(ctx, ra, '1') && ra == "1";
  const bool decTaken = ReadReply(ctx, dec, '1') && dec == "1";
  ReadText(ctx, matched);
  if (!raTaken || !decTaken) {
    const std::string refused =
        "Sync refused: the mount did not take the star's position (answers '" + ra + "' and '" + dec +
        "' to its RA and Dec), so its sync used the target it held before; check its position and "
        "sync again";
    ShowStatus(ctx.display, refused);
  }
  ctx.display.setText(Control::PickStar, "");
  s.SyncArmed = false;
}

}  // namespace orv
