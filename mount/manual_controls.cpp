#include "mount/manual_controls.h"

#include <array>
#include <string>
#include <string_view>

#include "core/pump_wait.h"
#include "core/status.h"
#include "mount/command_channel.h"

namespace orv {
namespace {

// What one direction button sends or nudges.
struct Direction {
  std::string_view move;  // :Mn# and its kin: move that way until stopped
  std::string_view stop;  // :Qn# and its kin: stop that motion
  std::int32_t TrackerState::*nudge;
  int sign;
};

constexpr Direction kNorth{":Mn#", ":Qn#", &TrackerState::NudgeDec, +1};
constexpr Direction kSouth{":Ms#", ":Qs#", &TrackerState::NudgeDec, -1};
constexpr Direction kEast{":Me#", ":Qe#", &TrackerState::NudgeRA, +1};
constexpr Direction kWest{":Mw#", ":Qw#", &TrackerState::NudgeRA, -1};

// :F-# moves the focuser in, :F+# out, :FQ# stops it.
constexpr std::string_view kFocusIn = ":F-#";
constexpr std::string_view kFocusOut = ":F+#";
constexpr std::string_view kFocusStop = ":FQ#";

void Press(Context& ctx, const Direction& d) {
  if (ctx.state.Mode == ModeIdle) {
    SendCommand(ctx, d.move);
  } else if (ctx.state.Mode == ModePassTracking) {
    ctx.state.*d.nudge += d.sign * ctx.state.NudgeStep;
  }
}

void Release(Context& ctx, const Direction& d) {
  if (ctx.state.Mode != ModeIdle) return;
  SendCommand(ctx, d.stop);
  // :Q# stops all motion, in case the mount missed the single stop.
  SendCommand(ctx, ":Q#");
}

void StartFocus(Context& ctx, std::string_view command) {
  if (ctx.state.Mode == ModePassTracking) {
    ctx.state.PendingFocus = command;
    return;
  }
  SendCommand(ctx, command);
  if (!ctx.state.PulsedFocus) return;
  PumpWait(ctx, 200.0);
  SendCommand(ctx, kFocusStop);
}

void StopFocus(Context& ctx) {
  if (ctx.state.Mode == ModePassTracking) {
    ctx.state.PendingFocus = kFocusStop;
    return;
  }
  SendCommand(ctx, kFocusStop);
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
  // :RS# slew, :RM# find, :RC# centre, :RG# guide rate.
  constexpr std::array<std::string_view, 4> kRates{":RS#", ":RM#", ":RC#", ":RG#"};
  if (itemIndex < 0 || itemIndex >= static_cast<int>(kRates.size())) return;
  SendCommand(ctx, kRates[static_cast<std::size_t>(itemIndex)]);
}

void GoNorth(Context& ctx) { Press(ctx, kNorth); }
void StopNorth(Context& ctx) { Release(ctx, kNorth); }
void GoSouth(Context& ctx) { Press(ctx, kSouth); }
void StopSouth(Context& ctx) { Release(ctx, kSouth); }
void GoEast(Context& ctx) { Press(ctx, kEast); }
void StopEast(Context& ctx) { Release(ctx, kEast); }
void GoWest(Context& ctx) { Press(ctx, kWest); }
void StopWest(Context& ctx) { Release(ctx, kWest); }

void StartFocIn(Context& ctx) { StartFocus(ctx, kFocusIn); }
void StopFocIn(Context& ctx) { StopFocus(ctx); }
void StartFocOut(Context& ctx) { StartFocus(ctx, kFocusOut); }
void StopFocOut(Context& ctx) { StopFocus(ctx); }

void SeekStar(Context& ctx, char key) {
  TrackerState& s = ctx.state;
  if (key != '\r' || s.Mode != ModeIdle || s.Quitting) return;
  const std::string number = StarNumber(ctx.display.text(Control::PickStar));
  if (number.empty()) {
    ShowStatus(ctx.display, "Star number must be digits only (for example 123); nothing sent");
    return;
  }
  // :LS nnn# selects catalogue star nnn; no answer.
  SendCommand(ctx, ":LS " + number + "#");
  PumpWait(ctx, 200.0);
  // The operator may have quit during the wait: then the star is left unvisited.
  if (s.Quitting) return;
  ctx.mount.DiscardInput();
  // :Gr# and :Gd# answer the selected star's RA and Dec, each with its "#".
  SendCommand(ctx, ":Gr#");
  ReadReply(ctx, s.ObjRA, '#');
  s.StarRA = s.ObjRA;
  SendCommand(ctx, ":Gd#");
  ReadReply(ctx, s.ObjDec, '#');
  s.StarDec = s.ObjDec;
  // :MS# slews to the star; its answer reaches ReadPositionReplies.
  SendCommand(ctx, ":MS#");
  s.SyncArmed = false;
  s.Mode = ModeStarGoto;
}

void SyncClick(Context& ctx) {
  TrackerState& s = ctx.state;
  constexpr std::string_view kRAAnswer = "HH:MM:SS";
  constexpr std::string_view kDecAnswer = "sDD?MM:SS";
  if (!s.SyncArmed || s.Mode != ModeIdle || ctx.display.text(Control::PickStar).empty() ||
      s.StarRA.size() < kRAAnswer.size() || s.StarDec.size() < kDecAnswer.size()) {
    return;
  }
  // :Sr and :Sd set the star as target (the stored answers keep their own "#"), :CM# syncs
  // the mount on it and answers a text ended by "#".
  SendCommand(ctx, ":Sr " + s.StarRA + "#" + ":Sd " + s.StarDec + "#" + ":CM#");
  std::string answer;
  ReadReply(ctx, answer, '#');
  ctx.display.setText(Control::PickStar, "");
  s.SyncArmed = false;
}

}  // namespace orv
