#include "mount/mount_session.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "core/pump_wait.h"
#include "core/status.h"
#include "mount/command_channel.h"
#include "mount/coord_text.h"
#include "mount/lx200.h"
#include "mount/mount_answers.h"

namespace orv {
namespace {

// A mount that answers in low precision may need a second toggle if one was lost; more
// than this and it will not switch.
constexpr int kPrecisionToggles = 4;
constexpr int kHomeTries = 3;
// How long the first text of a date change may lag its digit.
constexpr double kFirstDateTextSeconds = 2.0;

// A mount that restarts its slew from rest on every goto loses, on each, what its drive
// needs to come up to the target's speed again: with an axis at v and an acceleration a it
// needs about 2v/a between gotos to make the loss up. Sent gotos more often it falls behind
// for good. With a drive's typical 4 degrees/s^2 that is half a second for a satellite's
// 1 degree/s; the margin of a fifth keeps it from that edge, and half a second is the least.
constexpr double kRestartingGotoSeconds = 0.5;
constexpr double kRestartSecondsPerAxisSpeed = 0.6;  // seconds per degree/s of axis speed

double RestartingGotoInterval(const TrackerState& s) {
  const int fps = std::max(1, s.TargetFps);
  const double axisDegPerSec = std::max(std::abs(s.RAStep) * 15.0, std::abs(s.DecStep)) * fps;
  return std::max(kRestartingGotoSeconds, kRestartSecondsPerAxisSpeed * axisDegPerSec);
}

// Whether this frame's goto `text` goes out. A mount that redirects its slew takes every
// one; one that does not gets a goto only when the target has moved, and not within its
// interval of the last (a third of a frame early, so that frames decide).
bool GotoDue(Context& ctx, const std::string& text) {
  const TrackerState& s = ctx.state;
  if (!s.GotoRestartsSlew || s.LastGotoSent.empty()) return true;
  if (text == s.LastGotoSent) return false;
  const double frame = 1.0 / std::max(1, s.TargetFps);
  const double since =
      static_cast<double>(ctx.clock.counter() - s.LastGotoAt) / static_cast<double>(ctx.clock.frequency());
  return since >= RestartingGotoInterval(s) - frame / 3;
}

// Waits strictly more than `ms`, deferring operator input: for checks made inside the
// frame cycle, where no handler may run.
void DeferredWait(Context& ctx, double ms) {
  const auto ticks =
      static_cast<std::int64_t>(std::llround(static_cast<double>(ctx.clock.frequency()) * 0.001 * ms));
  WaitUntil(ctx, ctx.clock.counter() + ticks + 1, PumpInput::Defer);
}

}  // namespace

void SetMountClock(Context& ctx) {
  // One reading for both, or a start at midnight could set the mount a whole day out.
  const LocalInstant now = ctx.clock.localNow();
  const std::string time = lx200::LocalTimeArgument(now.timeOfDay);
  const std::string date = lx200::DateArgument(now.date);
  ShowStatus(ctx.display, time + "  " + date);
  if (ctx.state.Quitting) return;
  std::string answer;

  // A quit during any of the waits ends the exchange there, with nothing more shown or
  // sent: from then on only the stop commands may reach the mount.
  const auto answered = [&](char expected, const char* missing) {
    const bool got = ReadReply(ctx, answer, expected);
    if (ctx.state.Quitting) return false;
    ShowStatus(ctx.display, got ? answer : missing);
    return true;
  };
  ctx.mount.WriteText(lx200::SetLocalTime(time));
  if (!answered('1', "Time not acknowledged")) return;

  ctx.mount.WriteText(lx200::SetDate(date));
  const bool dateAnswered = ReadReply(ctx, answer, '1');
  if (ctx.state.Quitting) return;
  ShowStatus(ctx.display, dateAnswered ? answer : "Date not acknowledged");
  const auto textRead = [&](bool got, const char* missing) {
    if (ctx.state.Quitting) return false;
    ShowStatus(ctx.display, got ? answer : missing);
    return true;
  };
  // Each text is read to its own end: the two may come in one burst.
  if (!dateAnswered) {
    if (!textRead(ReadText(ctx, answer), "No response from telescope")) return;
  } else if (answer == "0") {
    // A refused date brings no texts to wait for.
    const std::string refused =
        "The mount refused the date " + date + " (it answered 0); set its date at the hand controller";
    ShowStatus(ctx.display, refused);
    return;
  } else {
    const bool first = ReadText(ctx, answer, kFirstDateTextSeconds);
    if (ctx.state.Quitting) return;
    // The first text follows the digit at once where it comes at all; a controller that
    // answers with the digit alone has none to give.
    if (!first) {
      ShowStatus(ctx.display, "Date taken; the mount sends no planetary-data texts");
      return;
    }
    ShowStatus(ctx.display, answer);
  }
  textRead(ReadText(ctx, answer), "No response from telescope");
}

void ReadLatitude(Context& ctx) {
  ctx.state.Latitude = 0.0;
  ctx.mount.DiscardInput();
  SendCommand(ctx, lx200::GetLatitude());
  std::string answer;
  if (!ReadReply(ctx, answer, lx200::kReplyEnd)) {
    ShowStatus(ctx.display, "No latitude from telescope; using 0 degrees (alt-az conversion will be off)");
    return;
  }
  std::string_view text = std::string_view(answer).substr(0, answer.size() - 1);
  // A mount slow to answer the identification sends its alignment letters late, and they
  // land in front of the latitude.
  while (!text.empty() && lx200::IsAlignmentLetter(text.front())) text.remove_prefix(1);
  const auto latitude = ParseLatitudeText(text);
  if (!latitude) {
    ShowStatus(ctx.display, "Latitude answer \"" + std::string(text) +
                                "\" not understood; using 0 degrees (alt-az conversion will be off)");
    return;
  }
  ctx.state.Latitude = *latitude;
}

PrecisionSwitch SwitchToLongPrecision(Context& ctx, std::string& raAnswer, PumpInput input) {
  for (int toggles = 0; !lx200::IsLongRAReply(raAnswer); ++toggles) {
    if (ctx.state.Quitting) return PrecisionSwitch::Quit;
    if (toggles == kPrecisionToggles) return PrecisionSwitch::StaysShort;
    SendCommand(ctx, lx200::TogglePrecision());
    if (input == PumpInput::Handle) {
      PumpWait(ctx, 500.0);
    } else {
      DeferredWait(ctx, 500.0);
    }
    if (ctx.state.Quitting) return PrecisionSwitch::Quit;
    SendCommand(ctx, lx200::GetTelescopeRA());
    if (!ReadReply(ctx, raAnswer, lx200::kReplyEnd)) return PrecisionSwitch::NoAnswer;
  }
  return PrecisionSwitch::Long;
}

bool WaitForTelescope(Context& ctx) {
  constexpr int kFailures = 3;
  ctx.state.TelRA.clear();
  int failures = 0;
  do {
    if (ctx.state.Quitting) return false;
    SendCommand(ctx, lx200::GetTelescopeRA());
    if (!ReadReply(ctx, ctx.state.TelRA, lx200::kReplyEnd)) ++failures;
    PumpWait(ctx, 1000.0);
  } while (ctx.state.TelRA.empty() && failures < kFailures);
  if (ctx.state.Quitting) return false;

  if (ctx.state.TelRA.empty()) {
    ShowStatus(ctx.display, "TELESCOPE NOT RESPONDING");
    PumpWait(ctx, 1000.0);
    // The precision switch still has its one go: a mount that wakes up now gets its toggle,
    // but start-up gives up all the same.
    if (ctx.state.Quitting) return false;
    SendCommand(ctx, lx200::TogglePrecision());
    PumpWait(ctx, 500.0);
    SendCommand(ctx, lx200::GetTelescopeRA());
    ReadReply(ctx, ctx.state.TelRA, lx200::kReplyEnd);
    return false;
  }

  switch (SwitchToLongPrecision(ctx, ctx.state.TelRA, PumpInput::Handle)) {
    case PrecisionSwitch::Long:
      return true;
    case PrecisionSwitch::StaysShort:
      ShowStatus(
          ctx.display,
          "Mount stays in low precision; set it to high precision (long format) and restart the program");
      return true;
    case PrecisionSwitch::NoAnswer:
      ctx.display.log("the mount stopped answering while switching to high precision; start-up gives up");
      return false;
    case PrecisionSwitch::Quit:
      break;
  }
  return false;
}

void RequestTelescopePosition(Context& ctx) {
  SendAwaited(ctx, lx200::GetTelescopeRA(), lx200::kPollAnswer);
  SendAwaited(ctx, lx200::GetTelescopeDec(), lx200::kPollAnswer);
}

void SetFocuserSlow(Context& ctx) { SendCommand(ctx, lx200::FocusSlow()); }

void ReadPositionReplies(Context& ctx) { CollectAnswers(ctx); }

void SendGoto(Context& ctx) {
  TrackerState& s = ctx.state;
  // During a pass nothing else reads the answers of the gotos before this one.
  CollectAnswers(ctx);
  if (s.MountSilent) {
    // Gotos sent now would be obeyed, stale, when the mount wakes; a question once a second
    // tells when it does. The focus command waits for the next goto.
    if (s.FrameIndex == 0) SendAwaited(ctx, lx200::GetTelescopeRA(), lx200::kPollAnswer);
    return;
  }
  std::string text = lx200::SetTarget(s.ObjRA, s.ObjDec) + lx200::SlewToTarget();
  // A goto still waiting for the line is out of date once the next is made, so the next
  // takes its place; the focuser's step goes with the goto that is sent, or alone when no
  // goto is due, and never replaces anything.
  if (!GotoDue(ctx, text)) {
    if (!s.PendingFocus.empty()) SendCommand(ctx, s.PendingFocus);
    s.PendingFocus.clear();
    return;
  }
  if (SendLatestAwaited(ctx, "goto", text, lx200::kGotoAnswers)) {
    const double held = s.GotoRestartsSlew ? RestartingGotoInterval(s) : 1.0 / std::max(1, s.TargetFps);
    s.DeliverySeconds = LineSeconds(text.size()) + held / 2;
    s.LastGotoSent = std::move(text);
    s.LastGotoAt = ctx.clock.counter();
    if (!s.PendingFocus.empty()) SendCommand(ctx, s.PendingFocus);
  }
  s.PendingFocus.clear();
}

int DistanceToTarget(Context& ctx) {
  TrackerState& s = ctx.state;
  if (s.TelDec.empty() || s.ObjDec.empty() || s.TelRA.empty() || s.ObjRA.empty()) return 10000;
  s.TelRAHours = ParseRA(s.TelRA);
  s.ObjRAHours = ParseRA(s.ObjRA);
  s.TelDecDeg = ParseDec(s.TelDec);
  s.ObjDecDeg = ParseDec(s.ObjDec);
  double dRA = s.ObjRAHours - s.TelRAHours;
  if (dRA >= 12.0) {
    dRA -= 24.0;
  } else if (dRA < -12.0) {
    dRA += 24.0;
  }
  const double dDec = (s.ObjDecDeg - s.TelDecDeg) * 60.0;
  // 900 arc-minutes of angle to the hour of RA, not scaled by the declination's cosine.
  const double ra = 900.0 * dRA;
  const int distance = static_cast<int>(std::nearbyint(std::sqrt(dDec * dDec + ra * ra)));
  ctx.display.show(Control::Distance, "Distance = " + std::to_string(distance));
  return distance;
}

Status SetHomeTarget(Context& ctx) {
  if (ctx.state.Quitting) return Status::Error("homing not started: the program is quitting");
  // The last frame's poll answers may still be arriving; they must not run into the answer.
  SettleAnswers(ctx);
  std::string answer;
  for (int attempt = 0; attempt < kHomeTries; ++attempt) {
    SendCommand(ctx, lx200::GetSiderealTime());
    ReadReply(ctx, answer, lx200::kReplyEnd);
    if (answer.size() == lx200::kLongRAReply.size() && lx200::IsLongRAReply(answer)) {
      ctx.state.ObjRA = lx200::LastAnswer(answer);
      ctx.state.ObjDec = lx200::kEquatorDec;
      return Status::Ok();
    }
  }
  const std::string last = answer.empty() ? "no answer" : "the answer \"" + answer + "\"";
  return Status::Error(
      "Homing not started: the mount gave " + last + " to the sidereal time question in " +
      std::to_string(kHomeTries) +
      " tries; check the link and that the mount answers in high precision, then click Home again");
}

}  // namespace orv
