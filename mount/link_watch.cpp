#include "mount/link_watch.h"

#include <string>

#include "core/status.h"
#include "mount/command_channel.h"
#include "mount/lx200.h"
#include "mount/mount_session.h"

namespace orv {
namespace {

// Runs inside the frame cycle, so every wait defers operator input.
std::string CheckPrecision(Context& ctx) {
  // Position answers queued before the loss, and a half-collected one, belong to the old link.
  ctx.mount.DiscardInput();
  ctx.state.ReplyText.clear();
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
