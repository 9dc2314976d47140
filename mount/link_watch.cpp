#include "mount/link_watch.h"

#include <string>

#include "core/pump_wait.h"
#include "core/status.h"
#include "mount/command_channel.h"
#include "mount/lx200.h"
#include "mount/mount_answers.h"
#include "mount/mount_session.h"

namespace orv {
namespace {

// A device slower than this to answer ACK is not taken for the mount.
constexpr int kIdentifyTries = 10;
constexpr double kIdentifyWaitSeconds = 0.1;

constexpr std::string_view kNotAMount =
    "mount link back, but the device there does not answer as a mount (no alignment letter to "
    "ACK); it is closed again, and the program retries every second: check that the right "
    "device is connected";

// Whether the device on the link answers ACK as a mount does. Inside the frame cycle, so
// the waits defer operator input.
bool AnswersAsAMount(Context& ctx) {
  const auto wait =
      static_cast<std::int64_t>(kIdentifyWaitSeconds * static_cast<double>(ctx.clock.frequency()));
  for (int attempt = 0; attempt < kIdentifyTries && !ctx.state.Quitting; ++attempt) {
    ctx.mount.WriteOneChar(lx200::kAlignmentQuery);
    WaitUntil(ctx, ctx.clock.counter() + wait, PumpInput::Defer);
    while (ctx.mount.WaitingCount() > 0) {
      if (lx200::IsAlignmentLetter(ctx.mount.ReadOneChar())) {
        // Letters of the ACKs before this one follow.
        WaitUntil(ctx, ctx.clock.counter() + wait, PumpInput::Defer);
        DiscardAnswers(ctx);
        return true;
      }
    }
  }
  return false;
}

std::string CheckPrecision(Context& ctx) {
  std::string answer;
  // The RA answer's length tells the precision.
  SendCommand(ctx, lx200::GetTelescopeRA());
  if (!ReadReply(ctx, answer, lx200::kReplyEnd))
    return "mount link back, but the mount does not answer; check its power";
  switch (SwitchToLongPrecision(ctx, answer, PumpInput::Defer)) {
    case PrecisionSwitch::Long:
    case PrecisionSwitch::Quit:
      return "mount link back";
    case PrecisionSwitch::NoAnswer:
      return "mount link back, but the mount stopped answering; check its power";
    case PrecisionSwitch::StaysShort:
      return "mount link back, but the mount stays in low precision; set it to high precision (long format)";
  }
  return "mount link back";
}

}  // namespace

void MaintainLink(Context& ctx) {
  TrackerState& s = ctx.state;
  if (s.Quitting) return;
  if (!ctx.mount.linkUp()) {
    if (!s.LinkLostShown) {
      std::string reason = ctx.mount.linkError();
      if (reason.empty()) reason = "no reason given";
      ShowStatus(ctx.display, "mount link lost: " + reason + "; waiting for it to come back");
      s.LinkLostShown = true;
    }
    return;
  }
  const int generation = ctx.mount.linkGeneration();
  if (s.LinkGeneration == 0) {
    // First look at a link opened elsewhere: nothing to compare with yet.
    s.LinkGeneration = generation;
  } else if (generation != s.LinkGeneration) {
    s.LinkGeneration = generation;
    // Another mount may be on the line now.
    s.GotoRestartsSlew = false;
    // Position answers queued before the loss, and a half-collected one, belong to the old
    // link; those of this frame's poll may still be arriving, and must not pass for answers
    // to the checks.
    SettleAnswers(ctx);
    if (!AnswersAsAMount(ctx)) {
      ctx.mount.dropLink("the device does not answer as a mount");
      // Said once for all the retries; the loss that dropping makes is this one.
      s.LinkLostShown = true;
      if (ctx.display.caption(Control::TrackStatus) != kNotAMount) ShowStatus(ctx.display, kNotAMount);
      return;
    }
    s.LinkLostShown = false;
    ShowStatus(ctx.display, CheckPrecision(ctx));
    return;
  }
  if (s.LinkLostShown) {
    s.LinkLostShown = false;
    ShowStatus(ctx.display, "mount link back");
  }
}

}  // namespace orv
