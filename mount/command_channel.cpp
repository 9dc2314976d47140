#include "mount/command_channel.h"

#include <algorithm>
#include <cstdint>

#include "core/pump_wait.h"
#include "mount/lx200.h"

namespace orv {
namespace {

// How long a reply wait sleeps between two looks at the receive buffer: the port's own
// thread fills it, and nothing wakes the event loop when a byte arrives.
constexpr double kPollSeconds = 0.001;

constexpr double kDigitTimeoutSeconds = 2.0;
constexpr double kTerminatorTimeoutSeconds = 5.0;
constexpr double kQuitRoomSeconds = 2.5;

std::int64_t Ticks(Context& ctx, double seconds) {
  return static_cast<std::int64_t>(seconds * static_cast<double>(ctx.clock.frequency()));
}

bool IsReplyDigit(char c) { return c == '0' || c == '1' || c == '2'; }

// Sleeps until the next look at the port, never past the moment the wait is decided.
void AwaitLine(Context& ctx, std::int64_t now, std::int64_t decidedAt) {
  ctx.events.pump(PumpInput::Defer,
                  std::min(now + std::max<std::int64_t>(Ticks(ctx, kPollSeconds), 1), decidedAt));
}

bool ReadDigit(Context& ctx, std::string& reply) {
  const std::int64_t start = ctx.clock.counter();
  const std::int64_t limit = Ticks(ctx, kDigitTimeoutSeconds);
  char last = '\0';
  for (;;) {
    const bool waiting = ctx.mount.WaitingCount() > 0;
    if (waiting) last = ctx.mount.ReadOneChar();
    const std::int64_t now = ctx.clock.counter();
    // A digit seen at the same test as the time-out still counts as a time-out.
    if (now - start > limit || ctx.state.Quitting) break;
    if (IsReplyDigit(last)) {
      reply.assign(1, last);
      return true;
    }
    if (!waiting) AwaitLine(ctx, now, start + limit + 1);
  }
  reply.clear();
  return false;
}

bool ReadUntil(Context& ctx, std::string& reply, char expected) {
  const std::int64_t start = ctx.clock.counter();
  const std::int64_t limit = Ticks(ctx, kTerminatorTimeoutSeconds);
  std::string collected;
  char last = '\0';
  for (;;) {
    // The terminator counts only when the burst ends with it: bytes right behind it mean
    // the answer goes on.
    while (ctx.mount.WaitingCount() > 0) {
      last = ctx.mount.ReadOneChar();
      collected += last;
      // A line that never pauses cannot hold the wait past its time-out.
      if (ctx.clock.counter() - start > limit) break;
    }
    const std::int64_t now = ctx.clock.counter();
    if (now - start > limit || ctx.state.Quitting) break;
    if (last == expected) {
      reply = std::move(collected);
      return true;
    }
    AwaitLine(ctx, now, start + limit + 1);
  }
  reply.clear();
  return false;
}

// Queues `text` as soon as the send buffer has room for it, waiting until `deadline`.
bool SendWhenRoom(Context& ctx, std::string_view text, std::int64_t deadline) {
  for (;;) {
    if (ctx.mount.SendRoom() >= static_cast<int>(text.size())) {
      ctx.mount.WriteText(text);
      return true;
    }
    const std::int64_t now = ctx.clock.counter();
    if (now >= deadline) return false;
    AwaitLine(ctx, now, deadline);
  }
}

PortSettings MountLine(int comPort) {
  PortSettings settings;
  settings.ComNumber = static_cast<std::uint16_t>(comPort);
  settings.BaudRate = 9600;
  settings.Parity = 'N';
  settings.Stopbits = 1;
  settings.Databits = 8;
  settings.DTR = false;
  settings.FlowControl = false;
  return settings;
}

}  // namespace

double LineSeconds(std::size_t bytes) {
  const PortSettings line = MountLine(0);
  // A start bit, the data bits, a parity bit if any and the stop bits a byte.
  const int bits = 1 + line.Databits + (line.Parity == 'N' ? 0 : 1) + line.Stopbits;
  return static_cast<double>(bytes) * bits / line.BaudRate;
}

Status OpenMountPort(Context& ctx) {
  const PortSettings settings = MountLine(ctx.state.ComPort);
  Status opened = ctx.mount.OpenPort(settings);
  if (!opened.ok()) {
    if (!opened.message().empty()) return opened;
    return Status::Error("the mount port (COM" + std::to_string(settings.ComNumber) +
                         ") could not be opened; check the ComPort parameter or --port");
  }
  ctx.state.LinkGeneration = ctx.mount.linkGeneration();
  ctx.state.LinkLostShown = false;
  return Status::Ok();
}

bool SendCommand(Context& ctx, std::string_view text) {
  if (ctx.state.Quitting) return false;
  if (ctx.mount.SendRoom() < static_cast<int>(text.size())) return false;
  ctx.mount.WriteText(text);
  return true;
}

bool SendLatestCommand(Context& ctx, std::string_view kind, std::string_view text) {
  if (ctx.state.Quitting) return false;
  if (ctx.mount.SendRoom() < static_cast<int>(text.size())) return false;
  ctx.mount.WriteLatest(kind, text);
  if (!ctx.state.LineFullShown && ctx.mount.replacedCount() > 0) {
    ctx.state.LineFullShown = true;
    ctx.display.log("The mount line cannot carry a goto every frame at " +
                    std::to_string(ctx.state.TargetFps) +
                    " frames a second: each goto now replaces the one still waiting to be sent, so the mount "
                    "gets the latest target, less often. Lower the frame rate to send every one.");
  }
  return true;
}

bool ReadReply(Context& ctx, std::string& reply, char expected) {
  if (IsReplyDigit(expected)) return ReadDigit(ctx, reply);
  return ReadUntil(ctx, reply, expected);
}

bool ReadText(Context& ctx, std::string& reply, double timeoutSeconds) {
  const std::int64_t start = ctx.clock.counter();
  const std::int64_t limit = Ticks(ctx, timeoutSeconds);
  std::string collected;
  for (;;) {
    while (ctx.mount.WaitingCount() > 0) {
      collected += ctx.mount.ReadOneChar();
      if (collected.back() == lx200::kReplyEnd) {
        reply = std::move(collected);
        return true;
      }
    }
    const std::int64_t now = ctx.clock.counter();
    if (now - start > limit || ctx.state.Quitting) break;
    AwaitLine(ctx, now, start + limit + 1);
  }
  reply.clear();
  return false;
}

void IdentifyMount(Context& ctx) {
  constexpr int kTries = 100;
  char accepted = '\0';
  for (int attempt = 0; attempt < kTries && accepted == '\0'; ++attempt) {
    if (ctx.state.Quitting) break;
    ctx.mount.WriteOneChar(lx200::kAlignmentQuery);
    PumpWait(ctx, 100.0);
    if (ctx.state.Quitting) break;
    if (ctx.mount.WaitingCount() <= 0) continue;
    const char c = ctx.mount.ReadOneChar();
    if (lx200::IsAlignmentLetter(c)) accepted = c;
  }
  // P: polar, G: German equatorial, both track in RA and Dec. A: alt-azimuth, L: land, and
  // a mount that never says, take the alt-azimuth path.
  ctx.state.MountType = (accepted == 'P' || accepted == 'G') ? 'P' : 'A';
}

void SendQuitCommands(Context& ctx) {
  if (ctx.mount.linkGeneration() == 0) return;
  const std::int64_t deadline = ctx.clock.counter() + Ticks(ctx, kQuitRoomSeconds);
  for (const std::string& command : {lx200::FocusStop(), lx200::StopAll()}) {
    if (!SendWhenRoom(ctx, command, deadline)) {
      ctx.display.log("the mount's send buffer stayed full; the stop command " + command +
                      " was not sent, so stop the mount at its hand controller");
    }
  }
  if (ctx.state.MountSilent) {
    ctx.display.log(
        "the mount was not answering, so it cannot be confirmed that the stop commands reached it; "
        "make sure at its hand controller that the mount has stopped");
  }
}

void StopMotion(Context& ctx) {
  SendCommand(ctx, lx200::FocusStop());
  SendCommand(ctx, lx200::StopAll());
}

}  // namespace orv
